# The rules of the program, one folder per subject: plain functions over strings, built into
# Vnt.exe, the native unit tests and the fuzz targets from this one list. Paths are relative
# to the top of the source tree.
set(VNT_RULES_SOURCES
  base/paths.cpp
  base/file_errors.cpp
  settings/settings.cpp
  settings/default_file.cpp
  settings/encoding.cpp
  settings/archive_folder.cpp
  registry/rules.cpp
  shortcut/rules.cpp
  shortcut/check.cpp
  cleanup/removal.cpp
  findings/findings.cpp
  findings/lines.cpp)
