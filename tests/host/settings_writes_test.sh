#!/usr/bin/env bash
# settings_writes_test.sh VOSK_REGISTER VOSK_MACHINE_SETTINGS LIBRARY_DIR -
# the tools that write settings, where the writes cannot be made. A link in
# the settings file's place is written through (a dangling one makes its
# target) or refused (a loop), never replaced by a plain file. On a full
# disk (a small tmpfs of its own, mounted by the super-user) each tool ends
# non-zero naming the file and the system's reason, and the settings are
# the old ones byte for byte: a registration cut short is undone whole.
set -u
# shellcheck source=shell_checks.sh
. "$(dirname "${BASH_SOURCE[0]}")/shell_checks.sh"
register="$1"
machine_settings="$2"
libdir="$3"
enter_scratch_folder
export VOSK_MACHINE_SETTINGS_FILE="$work/no-layer"
no_space="No space left on device"

# Links in the settings file's place.
ln -s "$work/made/settings" dangling
VOSK_SETTINGS_FILE="$work/dangling" "$register" "$libdir/numerel.so" > out 2> err
check "through a dangling link: registered" "0" "$?"
check "the link is kept" "$work/made/settings" "$(readlink dangling)"
check "its target holds the entry" "1" "$(grep -c 'numerel.so"$' made/settings)"
ln -s loop-b loop-a
ln -s loop-a loop-b
VOSK_SETTINGS_FILE="$work/loop-a" "$register" "$libdir/numerel.so" > out 2> err
check "through a link loop: refused" "1" "$?"
check "the loop is named" "1" "$(grep -c "$work/loop-a: Too many levels of symbolic links" err)"
check "the loop is kept" "loop-b loop-a" "$(readlink loop-a) $(readlink loop-b)"

if [ "$(id -u)" != 0 ] || ! { mkdir disk && mount -t tmpfs -o size=64k tmpfs disk 2> /dev/null; }; then
  echo "skipped: a full disk needs the super-user's tmpfs mount"
  finish_checks
  exit
fi
trap 'umount "$work/disk" 2> /dev/null; rm -rf "$work"' EXIT
export VOSK_SETTINGS_FILE="$work/disk/settings"

# old_settings BYTES: a settings file of about BYTES bytes (a comment block
# and one value), kept also outside the small disk.
old_settings() {
  rm -f disk/*
  { printf '[USER]\nInitialDir = s:"models"\n'; head -c "$1" /dev/zero | tr '\0' '#' | fold -w 60; echo; } \
    > disk/settings
  cp disk/settings old
}
# fill SPARE: the disk full but for about SPARE bytes.
fill() {
  rm -f disk/filler
  dd if=/dev/zero of=disk/filler bs=1k count=64 2> /dev/null
  [ "$1" -gt 0 ] && truncate -s "-$1" disk/filler
}
# kept_whole NAME: the old settings are in place, and nothing beside them.
kept_whole() {
  check "$1: the old settings byte for byte" "same" "$(cmp -s old disk/settings && echo same)"
  check "$1: nothing left beside them" "filler settings" "$(echo $(ls disk))"
}

# Registration of the engine and of a plug-in, with small and large old
# settings, and a disk full or with a little room: either it is whole, or
# it failed naming the file and why and left the old settings.
for library in libvosk.so numerel.so; do
  for size in 100 20000; do
    for spare in 0 4096 12288; do
      name="$library, $size bytes, $spare spare"
      old_settings "$size"
      fill "$spare"
      "$register" "$libdir/$library" > out 2> err
      status=$?
      if [ "$status" = 0 ]; then
        check "$name: registered, the old value kept" "1 yes" \
          "$(grep -c 'InitialDir = s:"models"' disk/settings) $(grep -q "$libdir/$library\"\$" disk/settings && echo yes)"
      else
        check "$name: the reason and the file" "1" "$(grep -c "$work/disk/settings: $no_space" err)"
        kept_whole "$name"
      fi
    done
  done
done
old_settings 100
"$register" "$libdir/numerel.so" > out 2> err
cp disk/settings old
fill 0
"$register" -u "$libdir/numerel.so" > out 2> err
check "unregistering on a full disk" "1 1" "$? $(grep -c "$work/disk/settings: $no_space" err)"
kept_whole "unregistering"

# The build's settings layer: an old one is kept when the new one cannot be
# written, and so is the engine's settings file it writes on the way.
rm -f disk/*
printf '# the old layer\n' > disk/layer
cp disk/layer old-layer
fill 0
"$machine_settings" "$work/disk/layer" "$libdir" "Numerel=$libdir/numerel.so" > out 2> err
check "the layer on a full disk: fails" "1" "$?"
check "the layer: the reason and the file" "1" "$(grep -c "^vosk-machine-settings: $work/disk/layer.*: $no_space" err)"
check "the old layer byte for byte" "same" "$(cmp -s old-layer disk/layer && echo same)"
check "the layer: nothing left beside it" "filler layer" "$(echo $(ls disk))"
finish_checks
