#!/usr/bin/python3
# Feeds a recorded NMEA log to a pseudo-terminal through gpsd's own test
# feeder (gps.fake.FakePTY), as gpsfake does for gpsd: the log's sentences
# are written one by one, over and over. The slave side's path is written to
# the file named second once the pty is ready. Ends on SIGTERM, or by itself
# after two minutes so that a test that dies leaves nothing running.
import os
import sys
import time

from gps import fake

log_path, name_file = sys.argv[1], sys.argv[2]
with open(log_path, "rb") as log:
    load = fake.TestLoad(log)
pty = fake.FakePTY(load, speed=4800)
with open(name_file + ".tmp", "w") as out:
    out.write(pty.byname)
os.rename(name_file + ".tmp", name_file)

deadline = time.monotonic() + 120
while time.monotonic() < deadline:
    pty.feed()
