#!/usr/bin/env bash
# Every C++ source file as the root's .clang-format lays it out. Without clang-format the check
# is skipped (exit 77), except on CI, where its absence is a fault of the set-up.
set -euo pipefail
cd "$1"
source "$(dirname "$0")/tracked_files.sh"
if ! command -v clang-format >/dev/null; then
  echo "clang-format is not installed (scripts/deps.sh installs it)" >&2
  [ "${CI:-}" = "true" ] && exit 1
  exit 77
fi
bad=()
while IFS= read -r f; do
  [ -f "$f" ] || continue
  clang-format --style=file "$f" | cmp -s - "$f" || bad+=("$f")
done < <(tracked_files | grep -E '\.(cpp|h)$')
if [ ${#bad[@]} -gt 0 ]; then
  echo "$(clang-format --version): ${#bad[@]} files differ from .clang-format; run" >&2
  echo "  clang-format -i ${bad[*]}" >&2
  exit 1
fi
echo "every source file is formatted ($(clang-format --version))"
