#!/bin/sh
# Makes atlas.png, the 64 x 64 texture of atlas.plist (ImageMagick).
#   (0,0)-(16,16)   "red.png": solid red
#   (16,0)-(48,16)  "rotated.png": a 16 x 32 frame stored turned; quadrants
#                   blue, magenta (left half), yellow, cyan (right half)
#   (0,16)-(16,32)  "trimmed.png": solid green, trimmed out of 32 x 32
#   (0,32)-(32,64)  "quad.png": red, green / blue, white quadrants
# Everything else is transparent.
set -e
cd "$(dirname "$0")"
convert -size 64x64 xc:none +antialias \
  -fill '#ff0000' -draw 'rectangle 0,0 15,15' \
  -fill '#0000ff' -draw 'rectangle 16,0 31,7' \
  -fill '#ff00ff' -draw 'rectangle 16,8 31,15' \
  -fill '#ffff00' -draw 'rectangle 32,0 47,7' \
  -fill '#00ffff' -draw 'rectangle 32,8 47,15' \
  -fill '#00ff00' -draw 'rectangle 0,16 15,31' \
  -fill '#ff0000' -draw 'rectangle 0,32 15,47' \
  -fill '#00ff00' -draw 'rectangle 16,32 31,47' \
  -fill '#0000ff' -draw 'rectangle 0,48 15,63' \
  -fill '#ffffff' -draw 'rectangle 16,48 31,63' \
  -define png:color-type=6 PNG32:atlas.png
