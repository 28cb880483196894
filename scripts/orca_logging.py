#!/usr/bin/python3
"""Runs Orca unchanged, with its debug log opened line-buffered, for scripts/orca-check.sh: each step's
words are in the file when the step ends. The log is the file SANDREL_ORCA_LOG_FILE names; the
arguments are Orca's own."""

import builtins
import os
import runpy
import sys

real_open = builtins.open


def open_line_buffered(file, mode='r', *args, **kwargs):
    if file == os.environ['SANDREL_ORCA_LOG_FILE'] and 'w' in mode:
        return real_open(file, mode, 1, encoding='utf-8')
    return real_open(file, mode, *args, **kwargs)


builtins.open = open_line_buffered
sys.argv[0] = '/usr/bin/orca'
runpy.run_path('/usr/bin/orca', run_name='__main__')
