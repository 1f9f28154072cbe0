#!/usr/bin/env bash
# Makes the image fixtures and ImageMagick's own RGBA decoding of each
# (<file>.rgba, 8 bits per channel, rows top first). Run once; the outputs
# are committed.
set -euo pipefail
cd "$(dirname "$0")"

# 17 x 13: red across, green down, a blue ripple; alpha fades down the rows,
# with a fully transparent corner.
convert -size 17x13 xc:black -alpha set \
  -channel R -fx 'i/(w-1)' \
  -channel G -fx 'j/(h-1)' \
  -channel B -fx '((i+2*j)%5)/4' \
  -channel A -fx '(i<4 && j<3) ? 0 : 0.25+0.75*(j/(h-1))' \
  +channel -depth 8 base.png
convert base.png -background white -alpha remove -alpha off opaque.png

convert base.png PNG32:png_rgba.png
convert opaque.png PNG24:png_rgb.png
convert base.png PNG8:png_palette_trns.png
convert opaque.png -colorspace Gray -depth 8 -define png:color-type=0 png_grey.png
convert opaque.png -colorspace Gray -depth 4 -define png:color-type=0 -define png:bit-depth=4 png_grey4.png
convert base.png -colorspace Gray -depth 8 -define png:color-type=4 png_grey_alpha.png
convert base.png -depth 16 PNG64:png_16bit.png
convert base.png -interlace PNG PNG32:png_interlaced.png

convert opaque.png -quality 90 -interlace none jpg_baseline.jpg
convert opaque.png -quality 90 -interlace JPEG jpg_progressive.jpg
convert opaque.png -colorspace Gray -quality 90 jpg_grey.jpg

convert base.png -compress LZW tiff_rgba.tif
convert opaque.png -type TrueColor -compress None tiff_rgb.tif
convert opaque.png -type Palette -compress None tiff_palette.tif

convert base.png -define webp:lossless=false -quality 80 webp_lossy.webp
convert base.png -define webp:lossless=true webp_lossless.webp

convert base.png -compress None tga_rgba.tga
convert opaque.png -type TrueColor -compress None tga_rgb.tga
# Flat bands give the run-length coder runs as well as literal packets.
convert base.png -fill '#804020' -draw 'rectangle 0,5 16,6' -draw 'rectangle 3,9 12,11' \
  -compress RLE tga_rle.tga
convert opaque.png -colorspace Gray -type Grayscale -compress None tga_grey.tga

# One half-transparent pixel, (200, 100, 50, 128).
convert -size 1x1 'xc:rgba(200,100,50,0.50196)' -depth 8 PNG32:png_pixel.png

rm -f base.png opaque.png
for f in png_*.png jpg_*.jpg tiff_*.tif webp_*.webp tga_*.tga; do
  convert "$f" -depth 8 "rgba:$f.rgba"
done
