#!/usr/bin/env bash
# Sets up everything (packages, configure, build) and starts the game. Extra arguments go to
# the game, for example: scripts/play.sh --fullscreen
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --target contrail release   # the game only: no tests or benchmarks to wait for
exec build/release/contrail "$@"
