"""The window as both builds lay it out (shell/unit1.ui): its caption, its
heading, and the controls by their place in the client area at 96 dpi."""

CAPTION = "Kelvaron"
HEADING = "Wie alt ist Mirtu jetzt eigentlich schon?"

# name, x, y, and what it shows: the heading, or a text of kelvaron-replay's answer
CONTROLS = (
    ("StaticText1", 24, 16, "heading"),
    ("Label1", 24, 48, "yearstext"),
    ("Label3", 24, 88, "weekstext"),
    ("Label4", 48, 120, "greetingtext"),
    ("Label2", 24, 160, "clocktext"),
)

# The controls that show a text of kelvaron-replay's answer, by name.
ANSWER_KEYS = {name: key for name, _, _, key in CONTROLS if key != "heading"}
