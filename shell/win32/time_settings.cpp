/*
 * Makes the age clock drop its remembered time zone when time settings change.
 */
#include "shell/win32/time_settings.h"

#include "age/datetime.h"
#include "shell/platform/application.h"

void follow_time_settings(TApplication& application) {
  application.OnTimeSettingsChange = [](TObject*) { kelvaron::forget_time_zone(); };
}
