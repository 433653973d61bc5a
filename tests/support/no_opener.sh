#!/bin/sh
# Stands in for the desktop's link opener in tests: says what it was given and opens nothing.
echo "no_opener: not opening $1" >&2
