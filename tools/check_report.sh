#!/usr/bin/env bash
# Looks at a report page the way a person does: headless Chromium renders DIR/report.html
# to a screenshot, and report_ink checks that the page is not blank and that every plot
# of DIR/report.layout is there.
#
#   tools/check_report.sh DIR REPORT_INK [SCREENSHOT.png]
set -euo pipefail
dir=$(realpath "$1")
ink=$2
shot=${3:-$dir/report.png}
browser=$(command -v chromium || command -v chromium-browser || true)
if [ -z "$browser" ]; then
  echo "FAIL: chromium is not installed (tools/install_deps.sh installs it)"
  exit 1
fi
read -r _ width height < <(grep '^page ' "$dir/report.layout")
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
# A fresh profile and no network, sync or updates: the page is a local file.
"$browser" --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
  --disable-background-networking --disable-component-update --disable-sync \
  --user-data-dir="$profile" --hide-scrollbars --window-size="$width,$height" \
  --screenshot="$shot" "file://$dir/report.html" > "$profile/chromium.log" 2>&1 || {
  echo "FAIL: chromium did not render $dir/report.html:"
  tail -5 "$profile/chromium.log"
  exit 1
}
"$ink" "$shot" "$dir/report.layout"
