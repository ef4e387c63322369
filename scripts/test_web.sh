#!/usr/bin/env bash
# Builds the web build and plays it in Debian's headless Chromium as a phone (tests/web),
# installing what is missing first: Emscripten, Chromium, Node.js and the test's npm packages
# from its lockfile. The pictures it takes are kept in build/web-test/.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
clawward_setup_web
clawward_setup_web_tests
cmake --preset web >/dev/null
cmake --build --preset web -j "$(clawward_jobs)"
cd tests/web
# One browser at a time: on two cores two would starve each other's frames.
node --test --test-concurrency=1 "$@"
