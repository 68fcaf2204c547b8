#!/usr/bin/env bash
# Makes gallery-tune.mp3, the short melody the widget gallery plays (a public-domain nursery tune
# on a plucked voice). The output is committed; run this again only to change it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# C C G G A A G -, F F E E D D C -
notes=(C4 C4 G4 G4 A4 A4 G4 - F4 F4 E4 E4 D4 D4 C4 -)
parts=()
for i in "${!notes[@]}"; do
    n=${notes[$i]}
    if [[ $n == - ]]; then
        sox -n -r 22050 -c 1 -b 16 "$tmp/$i.wav" trim 0 0.5
    else
        sox -n -r 22050 -c 1 -b 16 "$tmp/$i.wav" synth 0.5 pluck "$n" fade 0 0.5 0.3 gain -4
    fi
    parts+=("$tmp/$i.wav")
done
sox "${parts[@]}" "$tmp/tune.wav" repeat 1
lame --quiet -m m -b 48 "$tmp/tune.wav" "$here/gallery-tune.mp3"
