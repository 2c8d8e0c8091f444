#!/bin/sh
# Runs a 64-bit Arm Linux program under qemu-user, with the libraries of
# Debian's aarch64 cross compiler in place of the system's own.
exec qemu-aarch64 -L /usr/aarch64-linux-gnu "$@"
