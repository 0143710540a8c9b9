// What the Windows entry binds on the application before the main window is
// made: the clock keeps the zone's rules of the year until the system says
// they may have changed (the time set, a setting changed).
#pragma once

class TApplication;

void follow_time_settings(TApplication& application);
