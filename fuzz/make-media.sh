#!/usr/bin/env bash
# Makes the small media the fuzz targets read, in OUT (default: build-fuzz):
#   OUT/media/             the folder the edit document and text style package targets work in: clip.mp4 (1 s,
#                          64x36, H.264 with an AAC tone), card.png (32x18) and sticker/, a sticker package showing
#                          both (the targets read it through NQ_FUZZ_MEDIA)
#   OUT/seeds/<target>/    first inputs of image_file, video_file, audio_file and font_file, in the formats and
#                          variants their readers take apart
# Uses the ffmpeg CLI, ImageMagick and fontTools of scripts/deps.txt; a variant a tool cannot make is left out
# with a line on standard error.
set -euo pipefail
out="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build-fuzz}"
media="$out/media"
seeds="$out/seeds"
rm -rf "$media" "$seeds"/{image_file,video_file,audio_file,font_file}
mkdir -p "$media/sticker/assets" "$seeds"/{image_file,video_file,audio_file,font_file}

made=0
missed=0
# Runs one ffmpeg command line; a failure leaves the variant out.
ff() {
    if ffmpeg -hide_banner -loglevel error -nostdin -y "$@" </dev/null; then
        made=$((made + 1))
    else
        missed=$((missed + 1))
        echo "make-media: ffmpeg could not make ${*: -1}" >&2
    fi
}
# Runs any other tool the same way: tool OUTPUT COMMAND...
tool() {
    local output="$1"
    shift
    if "$@" >/dev/null 2>&1 && [ -s "$output" ]; then
        made=$((made + 1))
    else
        missed=$((missed + 1))
        echo "make-media: $1 could not make $output" >&2
    fi
}

picture=(-f lavfi -i 'testsrc2=s=32x18:r=1:d=1' -frames:v 1)
frames=(-f lavfi -i 'testsrc2=s=32x24:r=10:d=0.6')
tone=(-f lavfi -i 'sine=frequency=440:sample_rate=22050:duration=0.1')

# The media folder.
ff -f lavfi -i 'testsrc2=s=64x36:r=10:d=1' -f lavfi -i 'sine=frequency=440:sample_rate=44100:duration=1' \
    -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -b:a 32k -shortest "$media/clip.mp4"
ff -f lavfi -i 'color=c=orange:s=32x18' -frames:v 1 "$media/card.png"
cp "$media/clip.mp4" "$media/card.png" "$media/sticker/assets/" 2>/dev/null || true
layer() { # id, key, width, height
    printf '{"l":0,"f":7,"a":%d,"s":"%s","r":[0,0,1],"ss":{"m":"ADBE AV Layer","g":1,"gs":[{"m":"ADBE Transform Group","g":1,"gs":[{"m":"ADBE Anchor Point","g":0,"t":1,"v":[%d,%d,0]},{"m":"ADBE Position","g":0,"t":1,"v":[32,18,0]},{"m":"ADBE Scale","g":0,"t":1,"v":[100,100,100]},{"m":"ADBE Rotate Z","g":0,"t":1,"v":0}]}]}}' \
        "$1" "$2" $(($3 / 2)) $(($4 / 2))
}
cat >"$media/sticker/jx.json" <<EOF
{"config_v":3,"type":128,"fps":10,"size":[64,36],"duration":10,"main":"main","uuid":"fuzz-sticker",
"sticker":{"anchor":1,"position":[0,0],"loop":true},
"comps":[{"name":"main","id":1,"fps":10,"duration":10,"size":[64,36],"layers":[$(layer 1 clip 64 36),$(layer 2 card 32 18)]}],
"assets":[{"key":"clip","type":1,"name":"clip.mp4","size":[64,36]},{"key":"card","type":1,"name":"card.png","size":[32,18]}]}
EOF

# Still images: every codec the image loader lets through, in its colour layouts, and an upright-rotated JPEG.
s="$seeds/image_file"
ff "${picture[@]}" -pix_fmt rgba "$s/rgba.png"
ff "${picture[@]}" -pix_fmt gray "$s/gray.png"
ff "${picture[@]}" -pix_fmt rgb48be "$s/deep.png"
ff "${picture[@]}" -pix_fmt pal8 "$s/palette.png"
ff "${picture[@]}" "$s/plain.jpg"
ff "${picture[@]}" -pix_fmt bgra "$s/alpha.bmp"
ff "${picture[@]}" "$s/still.gif"
ff "${picture[@]}" -c:v jpeg2000 "$s/code.j2k"
# The JPEG with an EXIF block whose orientation (6) turns it upright by a quarter turn.
tool "$s/rotated.jpg" /usr/bin/python3 -c '
import struct, sys
jpeg = open(sys.argv[1], "rb").read()
tiff = b"II*\0" + struct.pack("<IH", 8, 1) + struct.pack("<HHII", 0x0112, 3, 1, 6) + struct.pack("<I", 0)
exif = b"Exif\0\0" + tiff
open(sys.argv[2], "wb").write(jpeg[:2] + b"\xff\xe1" + struct.pack(">H", len(exif) + 2) + exif + jpeg[2:])
' "$s/plain.jpg" "$s/rotated.jpg"
# ImageMagick's own convert (another one may come first in PATH).
convert=/usr/bin/convert
[ -x "$convert" ] || convert=convert
tool "$s/boxed.jp2" "$convert" "$s/rgba.png" "$s/boxed.jp2"

# Video: containers and codecs a template's clip may come in, a rotated clip, a raw stream without time stamps.
s="$seeds/video_file"
ff "${frames[@]}" "${tone[@]}" -c:v libx264 -preset ultrafast -pix_fmt yuv420p -g 3 -c:a aac -b:a 24k -shortest \
    "$s/h264.mp4"
ff "${frames[@]}" -c:v libx264 -preset ultrafast -pix_fmt yuv444p -bf 2 "$s/h264-444-bframes.mp4"
ff "${frames[@]}" -c:v libx264 -preset ultrafast -pix_fmt yuv420p -metadata:s:v:0 rotate=90 "$s/rotated.mp4"
ff "${frames[@]}" -c:v libx264 -preset ultrafast -pix_fmt yuv420p -f h264 "$s/raw.h264"
ff "${frames[@]}" -c:v mjpeg -q:v 8 "$s/mjpeg.avi"
ff "${frames[@]}" -c:v libvpx -b:v 100k "$s/vp8.webm"
ff "${frames[@]}" -c:v libvpx-vp9 -b:v 100k "$s/vp9.webm"
ff "${frames[@]}" -c:v mpeg2video "$s/mpeg2.ts"
ff "${frames[@]}" -c:v prores -profile:v 4 -pix_fmt yuva444p10le "$s/alpha.mov"
ff "${frames[@]}" "$s/animated.gif"

# Sound: the music and clip formats, mono and stereo, integer and float samples.
s="$seeds/audio_file"
ff "${tone[@]}" -c:a pcm_s16le "$s/mono16.wav"
ff "${tone[@]}" -ac 2 -c:a pcm_f32le "$s/stereo-float.wav"
ff "${tone[@]}" -c:a aac -b:a 24k -f adts "$s/adts.aac"
ff "${tone[@]}" -ac 2 -c:a aac -b:a 32k "$s/stereo.m4a"
ff "${tone[@]}" -c:a libmp3lame -b:a 32k "$s/tone.mp3"
ff "${tone[@]}" -c:a flac "$s/tone.flac"
ff "${tone[@]}" -c:a libvorbis "$s/tone.ogg"
ff "${tone[@]}" -ar 48000 -c:a libopus -b:a 16k "$s/tone.opus"
ff -f lavfi -i 'sine=frequency=440:sample_rate=22050:duration=0.1' -ac 6 -c:a aac -b:a 64k "$s/surround.m4a"

# Fonts: small subsets of the system's fonts (plain and bold outlines, a collection member, colour bitmaps) and a
# WOFF wrapping.
s="$seeds/font_file"
fonts=/usr/share/fonts/truetype
subset() { # font file, output, extra options...
    local font="$1" output="$2"
    shift 2
    tool "$output" /usr/bin/python3 -m fontTools.subset "$font" --text="Ab 1é中" --output-file="$output" "$@"
}
subset "$fonts/dejavu/DejaVuSans.ttf" "$s/sans.ttf"
subset "$fonts/dejavu/DejaVuSerif-Bold.ttf" "$s/serif-bold.ttf"
subset "$fonts/wqy/wqy-microhei.ttc" "$s/microhei.ttf" --font-number=0
subset "$fonts/dejavu/DejaVuSans.ttf" "$s/sans.woff" --flavor=woff
tool "$s/emoji.ttf" /usr/bin/python3 -m fontTools.subset "$fonts/noto/NotoColorEmoji.ttf" --unicodes=U+1F600 \
    --output-file="$s/emoji.ttf"

echo "make-media: $made files made in $out, $missed left out"
