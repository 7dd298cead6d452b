#!/usr/bin/python3
"""Writes the broken and hostile picture files the decoder tests feed in (needs Pillow).

Every file here must make its decoder report an error, never crash or allocate wildly.
shot.gif is a small valid GIF for the preview.
"""
import io
import struct
import zlib

from PIL import Image


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png(width, height, color_type=2, idat=None):
    ihdr = struct.pack(">IIBBBBB", width, height, 8, color_type, 0, 0, 0)
    if idat is None:
        idat = zlib.compress(b"\0" * 4)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", ihdr) + png_chunk(b"IDAT", idat)
            + png_chunk(b"IEND", b""))


def sample_png():
    buf = io.BytesIO()
    Image.radial_gradient("L").convert("RGB").save(buf, "PNG")
    return buf.getvalue()


def sample_jpeg():
    buf = io.BytesIO()
    Image.radial_gradient("L").convert("RGB").save(buf, "JPEG", quality=90)
    return buf.getvalue()


def bmp(width, height, bits=24, offset=54, compression=0, palette=b"", pixels=b"", size=None):
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, compression, 0, 2835, 2835,
                       len(palette) // 4, 0)
    body = info + palette + pixels
    total = size if size is not None else 14 + len(body)
    return b"BM" + struct.pack("<IHHI", total, 0, 0, offset) + body


def write(name, data):
    with open(name, "wb") as f:
        f.write(data)


good_png = sample_png()
write("truncated.png", good_png[: len(good_png) // 2])
bad_crc = bytearray(good_png)
bad_crc[29] ^= 0xFF  # IHDR CRC
write("bad_crc.png", bytes(bad_crc))
write("huge_side.png", png(100000, 10))
write("huge_area.png", png(30000, 30000, color_type=6))
write("zero_width.png", png(0, 10))
write("garbage_idat.png", png(16, 16, idat=b"\x78\x9c" + b"\xff" * 40))
write("empty.png", b"")

good_jpeg = sample_jpeg()
write("truncated.jpg", good_jpeg[: len(good_jpeg) // 2])
jpeg = bytearray(good_jpeg)
dht = jpeg.find(b"\xff\xc4")
for i in range(dht + 5, dht + 21):  # the code counts of the first table: all 255
    jpeg[i] = 0xFF
write("bad_huffman.jpg", bytes(jpeg))
jpeg = bytearray(good_jpeg)
sof = jpeg.find(b"\xff\xc0")
jpeg[sof + 5: sof + 9] = struct.pack(">HH", 65000, 65000)
write("huge.jpg", bytes(jpeg))
write("not_a_jpeg.jpg", b"This is a text file, not a picture.\n")

write("absurd_offset.bmp", bmp(4, 4, offset=0xFFFFFFF0, pixels=b"\0" * 48))
write("truncated.bmp", bmp(64, 64, pixels=b"\x80" * 100))
write("huge.bmp", bmp(1000000000, 2, pixels=b"\0" * 16))
write("huge_area.bmp", bmp(30000, 30000, bits=32, pixels=b"\0" * 16))
write("negative_width.bmp", bmp(-5, 5, pixels=b"\0" * 100))
write("bad_bits.bmp", bmp(4, 4, bits=7, pixels=b"\0" * 64))
palette = b"\0\0\0\0\xff\xff\xff\0"
write("palette_overrun.bmp", bmp(4, 1, bits=8, offset=62, palette=palette, pixels=b"\x00\x01\xc8\x01"))
write("rle_truncated.bmp", bmp(8, 8, bits=8, offset=62, compression=1, palette=palette,
                               pixels=b"\x05\x01\x00\x02"))
write("rle_bad_index.bmp", bmp(8, 2, bits=8, offset=62, compression=1, palette=palette,
                               pixels=b"\x04\x07\x00\x01"))
write("bitfields_missing_masks.bmp", bmp(2, 2, bits=16, compression=3)[:56])
write("not_a_bitmap.bmp", b"PK\x03\x04 zip, not a bitmap")
write("not_a_picture.tif", b"II*\0not a tiff")

gif = Image.new("RGB", (20, 10), (255, 0, 0))
gif.save("shot.gif", "GIF")
