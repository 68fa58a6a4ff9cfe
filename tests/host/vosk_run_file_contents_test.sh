#!/usr/bin/env bash
# vosk_run_file_contents_test.sh VOSK_RUN - texts as a Linux user has them,
# through vosk-run: files and programs made by the shell in UTF-8 (text
# files, text and XML model files, console programs and their output) pass
# through the engine unchanged, files in the engine's own bytes read as
# before, a character the engine cannot hold is reported where it is met,
# and a home folder the engine cannot name is refused where a name is used.
set -u
# shellcheck source=shell_checks.sh
. "$(dirname "${BASH_SOURCE[0]}")/shell_checks.sh"
run="$1"
enter_scratch_folder

# --- text files ----------------------------------------------------------------
printf 'caf\xc3\xa9\r\n\xe2\x82\xac' > utf8.txt          # UTF-8 with a CR LF line end
printf '\xef\xbb\xbfna\xc3\xafve' > bom.txt               # an editor's byte-order mark
printf 'caf\xe9 \x80' > old.txt                           # the engine's own bytes
printf 'one\ntwo \xe4\xb8\xad' > cjk.txt                  # a character the engine cannot hold
{
  printf "(TextLength(ReadTextFile('%s/utf8.txt')))\n" "$work"
  printf "(ReadTextFile('%s/bom.txt'))\n(TextLength(ReadTextFile('%s/bom.txt')))\n" "$work" "$work"
  printf "(ReadTextFile('%s/old.txt'))\n" "$work"
  printf "(WriteTextFile('%s/w.txt', 'été' & Chr(10) & '€'))\n" "$work"
  printf "(TextLength(ReadTextFile('%s/w.txt')))\n" "$work"
} > texts.vsk
"$run" -q texts.vsk > texts.out 2>&1
check "UTF-8 is read as UTF-8 (LF for CR LF), a mark skipped, older files as before" \
  "$(printf '6\nnaïve\n5\ncafé €\n%s/w.txt\n5' "$work")" "$(cat texts.out)"
check "a text is written in UTF-8 with CR LF line ends" "$(printf '\xc3\xa9t\xc3\xa9\r\n\xe2\x82\xac')" "$(cat w.txt)"
printf "(ReadTextFile('%s/cjk.txt'))\n" "$work" > cjk.vsk
"$run" -q cjk.vsk > cjk.out 2>&1
status=$?
check "a CJK character in a text file is reported with its line, and fails the run" \
  "ReadTextFile does not read $work/cjk.txt: its line 2 holds the character U+4E2D, which the engine's texts cannot hold.|1" \
  "$(grep '^ReadTextFile' cjk.out)|$status"

# --- text model files ----------------------------------------------------------
printf 'Model M\nTitle: Prix du caf\xc3\xa9 \xe2\x82\xac\nVariable A\nDefinition: 1\nClose M\n' > edited.qel
printf "(Title Of M)\n(TextLength(Title Of M))\nSave Model In %s/saved.qel\n" "$work" > show.vsk
check "a model file written in UTF-8 opens with its title as written" "$(printf 'Prix du café €\n14')" \
  "$("$run" -q -m edited.qel show.vsk 2>&1 | grep -v '^$\|^%\|^Writing\|^Closed')"
check "a saved model file is UTF-8" "$(printf 'Title: Prix du caf\xc3\xa9 \xe2\x82\xac\r')" "$(grep -a '^Title' saved.qel)"
check "the saved file opens as it was saved" "Prix du café €" "$(printf '(Title Of M)\n' | "$run" -q -m saved.qel 2>&1)"
printf 'Model M\nTitle: caf\xe9 \x80\nClose M\n' > older.qel
check "a model file in the engine's own bytes opens as before" "café €" \
  "$(printf '(Title Of M)\n' | "$run" -q -m older.qel 2>&1)"
printf 'Model M\nVariable A\nTitle: caf\xc3\xa9 \xe4\xb8\xad\nClose M\n' > cjk.qel
out=$(printf '(1)\n' | "$run" -q -m cjk.qel 2>&1)
check "a CJK character in a model file is reported with its line, and no model opens" \
  "$work/cjk.qel is not read: its line 3 holds the character U+4E2D, which the engine's texts cannot hold.|" \
  "$(printf '%s\n' "$out" | grep 'is not read')|$(printf '%s\n' "$out" | grep -x 1)"
printf 'Variable B\nTitle: caf\xc3\xa9\n(Title Of B)\n' > script.vsk
check "a script file in UTF-8 is read as UTF-8" "café" "$("$run" -q script.vsk 2>&1)"

# --- XML model files -----------------------------------------------------------
xml_model() {  # xml_model TITLE-BYTES
  printf '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<qorx>\n <model name="M">\n'
  printf '  <title>%s</title>\n  <variable name="A">\n   <definition>1</definition>\n  </variable>\n' "$1"
  printf ' </model>\n</qorx>\n'
}
xml_model $'caf\xc3\xa9 \xe2\x82\xac &#x80;' > edited.xml   # U+0080, as older saves wrote the euro sign
check "an XML model file's characters, the euro sign among them, and older saves" "café € €" \
  "$(printf '(Title Of M)\n' | "$run" -q -m edited.xml 2>&1)"
printf "Save Model\n" > save.vsk
"$run" -q -m edited.xml save.vsk > /dev/null 2>&1
check "a saved XML model names each character as every reader reads it" "  <title>caf&#xE9; &#x20AC; &#x20AC;</title>" \
  "$(grep -a '<title>' edited.xml | tr -d '\r')"
check "the saved XML model opens as it was" "café € €" "$(printf '(Title Of M)\n' | "$run" -q -m edited.xml 2>&1)"
xml_model $'x\n\xe4\xb8\xad' > cjk.xml
out=$(printf '(1)\n' | "$run" -q -m cjk.xml 2>&1)
check "a CJK character in an XML model file is reported with its line, and no model opens" \
  "$work/cjk.xml is not read: its line 5 holds the character U+4E2D, which the engine's texts cannot hold.|" \
  "$(printf '%s\n' "$out" | grep 'is not read')|$(printf '%s\n' "$out" | grep -x 1)"

# --- console programs ----------------------------------------------------------
mkdir folder && printf 'x\xc3\xa9' > "folder/café.txt" && printf '\xe4\xb8\xad' > folder/cjk.txt
{
  printf "(RunConsoleProcess('/bin/cat', 'cat %s/folder/café.txt'))\n" "$work"
  printf "(RunConsoleProcess('/bin/ls', 'ls %s/folder'))\n" "$work"
  printf "(ReadTextFile(RunConsoleProcess('/usr/bin/printf', 'printf %%s %s/folder/café.txt')))\n" "$work"
  printf "(RunConsoleProcess('/usr/bin/wc', 'wc -c', 'été'))\n"
} > console.vsk
check "names, input and output reach and leave a program in UTF-8" "$(printf 'xé\ncafé.txt~\ncjk.txt~\n\nxé\n5~\n')" \
  "$("$run" -q console.vsk 2>&1)"
printf "(RunConsoleProcess('/bin/cat', 'cat %s/folder/cjk.txt'))\n" "$work" > console_cjk.vsk
"$run" -q console_cjk.vsk > console_cjk.out 2>&1
status=$?
check "a CJK character in a program's output is reported, and fails the run" \
  "The output of /bin/cat is not taken: its line 1 holds the character U+4E2D, which the engine's texts cannot hold.|1" \
  "$(grep '^The output' console_cjk.out)|$status"

# --- a home folder the engine cannot name ----------------------------------------
printf "Index V\nV := ['x']\nIndex R\nR := ['c']\nVariable P\n" > home.vsk
printf "P := LpDefine(V, R, Table(V)(1), Table(R, V)(1), Table(R)(4), maximize: 1, lb: 0)\n" >> home.vsk
printf "(ReadTextFile('h.txt'))\n(WriteTextFile('h.txt', 'x'))\n(LpWrite(P, 'h.lp'))\n(LpRead('h.lp'))\n" >> home.vsk
mkdir process x '?' && printf 'process' > process/h.txt && printf 'stand-in' > '?/h.txt'
# The folder however HOME spells it: with a trailing separator, "." and ".."
# steps, a doubled separator, or relative to the folder the run starts in.
for value in "$work/home中" "$work/home中/" "$work/./home中" "$work//home中" "$work/x/../home中/" "../home中/" \
  "$work/home"$'\xff' "$work/home"$'\xff/'; do
  home=${value%/} && home=${home##*/}
  [ -d "$home" ] || { mkdir "$home" && printf 'home' > "$home/h.txt"; }
  out=$(cd process && HOME="$value" "$run" -q "$work/home.vsk" 2>&1)
  status=$?
  check "HOME=$value: each relative name is refused with the folder's name" "4" \
    "$(printf '%s\n' "$out" | grep -c "^The system's name $work/home? holds the character U+")"
  check "HOME=$value: nothing is read" "" "$(printf '%s\n' "$out" | grep -xE ' *(home|process|stand-in)')"
  check "HOME=$value: nothing is written anywhere, and the run fails" "home|process|stand-in||1" \
    "$(cat "$home/h.txt")|$(cat process/h.txt)|$(cat '?/h.txt')|$(find . -name 'h.lp')|$status"
done
check "a home folder the engine can name is used" "$work/homé/h.txt" \
  "$(mkdir homé && printf "(WriteTextFile('h.txt', 'x'))\n" | HOME="$work/homé" "$run" -q 2>&1)"

finish_checks
