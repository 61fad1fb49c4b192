#!/usr/bin/python3
# Splits a picture of soft gradients over a soft alpha into JPEG colour, written over the PNG
# under its own name, and its alpha as a grey PNG beside it (NAME.alpha.png), which the game's
# decoder joins again. A palette draws such gradients in rings; JPEG keeps them smooth in a
# fraction of the bytes, and the alpha stays exact. Prints the bytes before and after.
# Usage: jpeg-alpha.py QUALITY PICTURE.png...
import os
import sys

from PIL import Image

quality = int(sys.argv[1])
for path in sys.argv[2:]:
    before = os.path.getsize(path)
    picture = Image.open(path)
    picture.load()
    if picture.mode != 'RGBA':
        picture = picture.convert('RGBA')
    mask = path[:-len('.png')] + '.alpha.png'
    alpha = picture.getchannel('A')
    # Full colour resolution (no chroma subsampling): the skies' stars and edges keep their hue.
    picture.convert('RGB').save(path + '.tmp', format='JPEG', quality=quality, subsampling=0,
                                optimize=True)
    if alpha.getextrema() == (255, 255):
        if os.path.exists(mask):
            os.remove(mask)
    else:
        alpha.save(mask, format='PNG', optimize=True)
    os.replace(path + '.tmp', path)
    after = os.path.getsize(path) + (os.path.getsize(mask) if os.path.exists(mask) else 0)
    print(f'web: {path} as JPEG {quality} with its alpha: {before} bytes, now {after}')
