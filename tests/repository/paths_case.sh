#!/usr/bin/env bash
# No two paths in the repository may differ only by case: a checkout on a case-blind file
# system (macOS, Windows) would keep one of them and lose the other.
set -euo pipefail
cd "$1"
source "$(dirname "$0")/tracked_files.sh"
clashes=$(tracked_files | awk '{ print tolower($0) "\t" $0 }' | sort | awk -F'\t' '
  $1 == last { if (!shown) print lastPath; print $2; shown = 1; next }
  { last = $1; lastPath = $2; shown = 0 }')
# Folders clash too: a/B/x and a/b/y land in one folder on such a system.
dirs=$(tracked_files | awk -F/ '{ p = ""; for (i = 1; i < NF; i++) { p = p $i "/"; print p } }' |
  sort -u | awk '{ print tolower($0) "\t" $0 }' | sort | awk -F'\t' '
  $1 == last { if (!shown) print lastPath; print $2; shown = 1; next }
  { last = $1; lastPath = $2; shown = 0 }')
if [ -n "$clashes$dirs" ]; then
  echo "These paths differ only by case; give them distinct names:" >&2
  printf '%s\n' $clashes $dirs >&2
  exit 1
fi
echo "no two paths differ only by case ($(tracked_files | wc -l) files)"
