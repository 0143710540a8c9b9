# For those used to make: every target is a command of ./kelvaron-dev, the
# front door, which works on a machine without make too.
COMMANDS := run test test-asan bench fuzz deb release check-release install windows test-windows format \
            check-format clean
.PHONY: $(COMMANDS)
$(COMMANDS):
	@./kelvaron-dev $@
