"""What the game sounds through SDL's disk audio driver, kept whole.

The driver writes the samples of each opening of the device into SDL_DISKAUDIOFILE and starts
the file again when the device opens again (the speaker closes it after a while without
tones, which a busy machine may bring about between two waits of a test). Here the driver
writes into a pipe instead, read as it comes, so every opening's samples are kept, one after
the other (the idle silence between them is not: it is not in any cue).

    with DiskAudio() as audio:
        env = dict(os.environ, **audio.env())
        ...  # run the game
    audio.samples_path  # raw 32-bit floats of every opening, in order
"""
import fcntl
import os
import select
import shutil
import tempfile
import threading

# The pipe holds a few seconds of sound, so a reader the machine keeps waiting never stalls
# the device.
PIPE_BYTES = 1 << 20
F_SETPIPE_SZ = 1031


class DiskAudio:
    def __init__(self):
        self.scratch = tempfile.mkdtemp(prefix="vorlane-disk-audio-")
        self.fifo = os.path.join(self.scratch, "device")
        self.samples_path = os.path.join(self.scratch, "samples.raw")
        self.data = bytearray()
        self.stopping = False
        self.thread = None
        self.fd = -1

    def env(self):
        return {"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": self.fifo}

    def __enter__(self):
        os.mkfifo(self.fifo, 0o600)
        # Open for reading and writing: the pipe always has a writer, so a device that closes
        # is no end of it, and opening it never waits.
        self.fd = os.open(self.fifo, os.O_RDWR | os.O_NONBLOCK)
        try:
            fcntl.fcntl(self.fd, F_SETPIPE_SZ, PIPE_BYTES)
        except OSError:
            pass  # the system's largest pipe is smaller: the default still holds a third of a second
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()
        return self

    def _read(self):
        while True:
            ready, _, _ = select.select([self.fd], [], [], 0.1)
            if ready:
                try:
                    self.data += os.read(self.fd, 1 << 16)
                except BlockingIOError:
                    pass
            elif self.stopping:
                return

    def stop(self):
        """Takes what is left in the pipe and writes the samples to samples_path."""
        if self.thread is not None:
            self.stopping = True
            self.thread.join()
            self.thread = None
            os.close(self.fd)
            with open(self.samples_path, "wb") as f:
                f.write(self.data)
        return self.samples_path

    def __exit__(self, *exc):
        self.stop()
        return False

    def remove(self):
        shutil.rmtree(self.scratch, ignore_errors=True)
