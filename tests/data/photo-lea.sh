#!/bin/sh
# Makes the fixture photo of an own word: 240 x 160, not square, with areas of known colours
# (sky, grass, a sun on the left, a child in a red dress right of the centre), so that a known
# framing gives known pixels. Run from this folder; commit both files it writes.
set -e
/usr/bin/convert -size 240x160 xc:'rgb(135,206,235)' \
    -fill 'rgb(40,160,40)' -draw 'rectangle 0,120 239,159' \
    -fill 'rgb(255,220,0)' -draw 'circle 36,34 56,34' \
    -fill 'rgb(210,30,40)' -draw 'polygon 150,66 116,132 184,132' \
    -fill 'rgb(240,190,150)' -draw 'circle 150,48 168,48' \
    -fill 'rgb(90,50,20)' -draw 'rectangle 138,132 144,150 rectangle 156,132 162,150' \
    -strip -define png:exclude-chunks=date,time photo-lea.png
/usr/bin/convert photo-lea.png -strip -quality 92 photo-lea.jpg
