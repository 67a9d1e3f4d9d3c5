#!/usr/bin/env bash
# Sets up everything (packages, configure, build) and runs the whole test suite.
# Usage: scripts/test.sh [preset]   (release by default; asan for the sanitizer build)
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-release}"
extra=()
if [ "${CI:-}" = "true" ]; then extra+=(-DCONTRAIL_WERROR=ON); fi
scripts/setup.sh "$preset" "${extra[@]}"
ctest --preset "$preset"
