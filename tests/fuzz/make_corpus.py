#!/usr/bin/env python3
"""Writes the fuzz targets' starting corpus: a handful of small inputs of the kinds the game
meets. Run from anywhere; it writes next to itself, into corpus/<target>/.

  python3 tests/fuzz/make_corpus.py
"""
import pathlib
import struct

here = pathlib.Path(__file__).resolve().parent


def write(target, name, data):
    folder = here / "corpus" / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data)


# The settings file: a 12-byte header (the sound option in bit 0, flags with the name's length in the high
# four bits and the borders in bit 0, the score, eight name bytes), then the file.
def settings(sound, borders, score, name, text):
    name_bytes = name.encode("ascii")[:8]
    flags = (len(name_bytes) << 4) | (1 if borders else 0)
    # A name byte below 128 picks the printable character 32 places on.
    picks = bytes((b - 32) % 95 for b in name_bytes).ljust(8, b"\0")
    return struct.pack("<bBH", sound, flags, score) + picks + text


table = b"".join(b"Name%d=P%d       \r\nScore%d= %d\r\n" % (i, i, i, 20 - 2 * i) for i in range(10))
write("settings_file", "game_crlf", settings(10, True, 15, "Ann",
      b"[Options]\r\nAniBorders=-1\r\nSound= 10\r\n[HighScores]\r\n" + table))
write("settings_file", "empty", settings(11, False, 3, "Bob", b""))
write("settings_file", "lf_other_sections", settings(10, False, 7, "Cy",
      b"; kept\n[Other]\nKey = value ; not a comment\n[options]\nsound=11\n"
      b"[HIGHSCORES]\nscore0=5\nname0=  Dee  \n"))
write("settings_file", "old_mac_cr", settings(-1, True, 2, "Eve",
      b"[Options]\rSound=10\r[HighScores]\rName0=Old\rScore0=1\r"))
write("settings_file", "bom_no_break_at_end", settings(10, True, 9, "Fay",
      b"\xef\xbb\xbf[Options]\nSound=11\n[Other]\nX=1"))
write("settings_file", "duplicates_and_junk", settings(0, False, 32000, "Gus",
      b"stray line\n[Options]\nSound=1\n[Options]\nSound=2\n[HighScores\nScore0=9\n"
      b"[HighScores]\nScore0=\t+7x\nScore0=8\nName0=\xc3\xa9t\xc3\xa9\nScore1=99999\r"))
write("settings_file", "mixed_breaks_cr_at_end", settings(10, False, 4, "Hal",
      b"[HighScores]\r\nName0=A\nScore0= 4\r\n\r[Options]\r"))
# A Windows-1252 name whose first eight characters are bytes that happen to be UTF-8 of others.
write("settings_file", "windows1252_name_cut_into_utf8", settings(10, True, 5, "Ivy",
      b"[HighScores]\nName0=Ren\xc3\xa9e M\xfcller\nScore0= 9\n"))


# WAVE images: the plainest layout and the variations the reader takes.
def chunk(tag, body):
    return tag + struct.pack("<I", len(body)) + body + (b"\0" if len(body) % 2 else b"")


def fmt(channels, rate, bits, extra=b""):
    align = channels * bits // 8
    body = struct.pack("<HHIIHH", 1, channels, rate, rate * align, align, bits)
    if extra:
        body += struct.pack("<H", len(extra)) + extra
    return chunk(b"fmt ", body)


def riff(*chunks):
    body = b"WAVE" + b"".join(chunks)
    return b"RIFF" + struct.pack("<I", len(body)) + body


samples16 = struct.pack("<8h", 0, 1000, -1000, 32767, -32768, 5, -5, 0)
write("wave_clip", "mono16_22050", riff(fmt(1, 22050, 16), chunk(b"data", samples16)))
write("wave_clip", "mono8_11025_odd", riff(fmt(1, 11025, 8), chunk(b"data", b"\x80\x00\xff\x40\x10")))
write("wave_clip", "stereo16_44100", riff(fmt(2, 44100, 16), chunk(b"data", samples16)))
write("wave_clip", "cbsize_and_list", riff(fmt(1, 8000, 16, b"\0\0"), chunk(b"LIST", b"INFOabc"),
                                           chunk(b"data", samples16[:6])))
write("wave_clip", "lowest_rate_8bit_stereo", riff(fmt(2, 4000, 8), chunk(b"data", b"\x10\xf0" * 4)))
write("wave_clip", "cut_short", riff(fmt(1, 22050, 16), chunk(b"data", samples16))[:50])
