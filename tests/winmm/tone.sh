#!/usr/bin/env bash
# The suite's wave test in interactive mode plays a one-second 440 Hz tone
# in every format that the test's output device announces; the device
# writes each into a WAV file.  Every file must hold one second of a tone
# at 440 Hz: sox finds nearly all of its power in a narrow band at 440 Hz
# and little at 400 or 480 Hz.
#   tone.sh WAVEAUDIO_TESTS ASOUNDRC OUTPUT_DIR
set -u
program=$1 asoundrc=$2 out=$3
rm -rf "$out" && mkdir -p "$out"
VOLETEST_INTERACTIVE=1 ALSA_CONFIG_PATH="$asoundrc" "$program" wave > "$out/report.txt"
status=$?
if [ $status -ne 0 ]; then
  cat "$out/report.txt"
  echo "tone: the interactive wave test failed with $status"
  exit 1
fi

rms() { sox "$1" -n remix 1 "${@:2}" stat 2>&1 | awk '/RMS +amplitude/ { print $3 }'; }
passed=0 failed=0
files=$(ls "$out"/played-*.wav 2>/dev/null)
[ "$(echo "$files" | grep -c .)" -eq 20 ] || { echo "expected 20 played files, found: $files"; failed=$((failed + 1)); }
for f in $files; do
  length=$(sox --i -D "$f")
  whole=$(rms "$f")
  at=$(rms "$f" bandpass 440 10h)
  below=$(rms "$f" bandpass 400 10h)
  above=$(rms "$f" bandpass 480 10h)
  if awk -v l="$length" -v w="$whole" -v a="$at" -v b="$below" -v c="$above" \
       'BEGIN { exit !(l > 0.99 && l < 1.01 && w > 0 && a / w > 0.8 && b / w < 0.3 && c / w < 0.3) }'; then
    passed=$((passed + 1))
  else
    echo "$(basename "$f"): length $length s, RMS $whole, at 440 Hz $at, at 400 Hz $below, at 480 Hz $above"
    failed=$((failed + 1))
  fi
done
echo "tone: $passed passed, $failed failed"
[ $failed -eq 0 ]
