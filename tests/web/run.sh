#!/usr/bin/env bash
# The browser test: the page of the browser build (scripts/web.sh) in headless Chromium, driven
# through playwright-core, which is installed from npm beside the build's other dependencies.
# Usage: tests/web/run.sh [build folder]   (build/web by default; scripts/web.sh test builds first)
set -euo pipefail
cd "$(dirname "$0")/../.."
site=${1:-build/web}
chromium=/usr/lib/chromium/chromium
if [ ! -x "$chromium" ]; then
  echo "web test: skipped, Chromium is not installed (apt-get install chromium)"
  exit 0
fi
modules=build/web-deps/node
version=1.66.1
if [ "$(node -p "try { require('./$modules/node_modules/playwright-core/package.json').version } catch (e) { '' }")" != "$version" ]; then
  mkdir -p "$modules"
  [ -f "$modules/package.json" ] || echo '{"private": true}' >"$modules/package.json"
  npm install --prefix "$modules" --no-audit --no-fund --loglevel=error "playwright-core@$version"
fi
NODE_PATH=$PWD/$modules/node_modules CHROMIUM="$chromium" exec node tests/web/browser_test.cjs "$site" "${WEB_TEST_SHOTS:-build/web-shots}"
