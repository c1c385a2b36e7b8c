#!/usr/bin/env bash
# Makes the media edit.json names, in this folder: a 3 s 640x360 test clip with a 440 Hz tone, and a
# 160x90 orange card.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
ffmpeg -hide_banner -loglevel error -nostdin -y \
    -f lavfi -i 'testsrc2=s=640x360:r=30:d=3' -f lavfi -i 'sine=frequency=440:sample_rate=44100:duration=3' \
    -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -shortest "$here/clip.mp4"
ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i 'color=c=orange:s=160x90' -frames:v 1 "$here/card.png"
