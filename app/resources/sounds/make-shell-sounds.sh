#!/usr/bin/env bash
# Makes the shell's short sounds: a soft click for buttons and a rising and a falling chime for
# boxes opening and closing. The outputs are committed; run this again only to change them.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
sox -n -r 22050 -c 1 -b 16 "$here/click.wav" synth 0.06 sine 1200 fade 0 0.06 0.04 gain -8
sox -n -r 22050 -c 1 -b 16 "$here/box-open.wav" synth 0.18 pluck E5 pluck B5 fade 0 0.18 0.1 gain -10
sox -n -r 22050 -c 1 -b 16 "$here/box-close.wav" synth 0.16 pluck B4 pluck E4 fade 0 0.16 0.1 gain -10
