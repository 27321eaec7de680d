#!/usr/bin/env bash
# Renders the program icon's PNG sizes (packaging/icons/<N>x<N>.png) from its SVG. The PNGs are
# committed, so building and packaging need no SVG renderer; run this after changing the SVG.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
icons="$root/packaging/icons"
if ! command -v rsvg-convert >/dev/null; then
  sudo_cmd=(); [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends librsvg2-bin
fi
for side in 16 22 24 32 48 64 128 256; do
  rsvg-convert -w "$side" -h "$side" "$icons/org.vendral.Vendral.svg" -o "$icons/${side}x${side}.png"
done
