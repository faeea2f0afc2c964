# The folders without Qt, lowest layer first. The normal build and the
# sanitizer build of the fuzz targets (tests/fuzz) both add these.
set(KX520_CORE_FOLDERS
    platform soundserver catalog messages skins hid protocol profiles audiolink
    keycodes lighting macros devicebase keyboard mouse mousepad headset discovery
    sim online openrgb)
# Qt-free, built beside the core but not in its sanitizer build: the
# headset's audio plug-in (a shared library of its own) and the audio-capture
# program's core (over libpulse and kissfft).
set(KX520_PLUGIN_FOLDERS audioplugin audiocapture)
# The Qt folders, lowest layer first.
set(KX520_QT_FOLDERS
    desktop ui controls builder customcontrols profileui pages windows
    deviceui keyboardui mouseui mousepadui headsetui
    appwindow devicelink pageactions scripting app audiorecordapp)
