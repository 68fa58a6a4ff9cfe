#!/usr/bin/env bash
# plugin_start_test.sh VOSK_RUN VOSK_REGISTER LIBRARY_DIR - plug-ins at
# engine start as vosk-run meets them. The plug-ins of a build work with no
# registration step: the build's machine-wide settings layer lists them
# under the user's own settings file, which keeps the last word
# (vosk-register -u switches one off for that user alone) and never
# receives the layer's entries. A plug-in that cannot start is one line on
# standard error naming it, and the run goes on.
set -u
# shellcheck source=shell_checks.sh
. "$(dirname "${BASH_SOURCE[0]}")/shell_checks.sh"
run="$1"
register="$2"
libdir="$3"
enter_scratch_folder

unset VOSK_MACHINE_SETTINGS_FILE
export VOSK_SETTINGS_FILE="$work/settings"
: > settings
layer_before=$(cksum < "$libdir/machine-settings")
calls='(Mod(-7, 3))\n(Pmt(0.1, 2, 100))\n'

printf "$calls" | "$run" -q > out 2>&1
check "built plug-ins work with an empty user settings file" "$(printf -- '-1\n-57.62')" "$(cat out)"
# Errors and results may reach two streams: lines are looked for, not placed.

"$register" -u "$libdir/numerel.so" > /dev/null
check "vosk-register -u of a layered plug-in succeeds" "0" "$?"
printf "$calls" | "$run" -q > out 2>&1
check "a plug-in switched off by the user is not loaded and its function says so" \
  "Unknown identifier: Mod (a function of the plug-in Numerel, which is not loaded)." "$(grep -F 'Mod' out)"
check "the other plug-ins still load" "-57.62" "$(grep -x -- '-57.62' out)"
check "the layer's entries are not copied into the user's file" "" "$(grep -i 'Filename' settings)"
check "the layer is left as it was" "$layer_before" "$(cksum < "$libdir/machine-settings")"

"$register" "$libdir/numerel.so" > /dev/null
printf '(Mod(-7, 3))\n' | "$run" -q > out 2>&1
check "registering it again switches it back on" "-1" "$(cat out)"
# The layer names the library already: the user's file gets no path that
# would tie it to this build's copy.
check "registering a layered plug-in writes no path into the user's file" "" "$(grep -i 'Filename' settings)"
check "registering a layered plug-in switches it on in the user's file" "1" "$(grep -c 'Autoload = s:"True"' settings)"
# A copy elsewhere is not the library the layer names: its path is written.
cp "$libdir/numerel.so" "$work/numerel.so"
"$register" "$work/numerel.so" > /dev/null
check "a copy the layer does not name is registered by its path" "Filename = s:\"$work/numerel.so\"" \
  "$(grep -i 'Filename' settings)"
"$register" -u "$work/numerel.so" > /dev/null
: > settings

# A user can set the layer aside altogether.
printf '(Mod(-7, 3))\n' | VOSK_MACHINE_SETTINGS_FILE="$work/none" VOSK_SETTINGS_FILE="$work/empty" "$run" -q > out 2>&1
check "with no layer the name is plainly unknown" "Unknown identifier: Mod." "$(grep -F 'Mod' out)"

# A library listed twice, and one cut short: one line each, the rest runs.
head -c 10000 "$libdir/tessaron.so" > cut.so
printf '[MACHINE\\SOFTWARE\\Tavisk\\Vosk\\3.1\\PlugIns\\%s]\nFilename = s:"%s"\nAutoload = s:"True"\n' \
  Again "$libdir/numerel.so" Cut "$work/cut.so" > listed
printf '(Mod(-7, 3))\n' | VOSK_SETTINGS_FILE="$work/listed" "$run" -q > out 2> err
check "a plug-in that cannot start leaves the run's status alone" "0" "$?"
check "the run goes on" "-1" "$(cat out)"
# The user's entries load before the layer's.
check "one line names the plug-in listed twice" \
  "Vosk plug-in: Error: The plug-in Numerel was not loaded: numerel.so is already loaded as the plug-in Again." \
  "$(grep -F 'already loaded' err)"
check "one line names the library cut short" \
  "Vosk plug-in: Error: The plug-in Cut was not loaded: $work/cut.so: a segment ends past the end of the file (the file is incomplete)" \
  "$(grep -F 'Cut' err)"
check "nothing else on standard error" "2" "$(wc -l < err | tr -d ' ')"

finish_checks
