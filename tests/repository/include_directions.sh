#!/usr/bin/env bash
# Each top folder includes only the folders docs/DEVELOPING.md allows it. The allowed directions
# are read from the guide's table (the fenced block after the "include directions" marker), so
# the guide and the check cannot drift apart. A row is "folder  allowed...": names of folders,
# "*" for any folder, "-name" to take one back out of "*", "-" for none; a name may end in "*"
# (a pair that includes each other both ways, marked for the reader). A folder may always
# include itself and platform/ (platform/ itself: only itself).
set -euo pipefail
set -f  # the table's "*" is a word, not a pattern
cd "$1"
source "$(dirname "$0")/tracked_files.sh"
guide=docs/DEVELOPING.md
table=$(awk '/<!-- include directions/ { marked = 1; next }
  marked && /^```/ { if (inside) exit; inside = 1; next }
  inside && !/^#/ && NF { print }' "$guide")
if [ -z "$table" ]; then
  echo "$guide: no table of include directions (a fenced block after <!-- include directions -->)" >&2
  exit 1
fi
declare -A allowed
while read -r folder rest; do
  row=" "
  for token in $rest; do
    [ "$token" = "*" ] || token=${token%\*}  # "runner*" marks a two-way pair: still "runner"
    row+="$token "
  done
  allowed[$folder]=$row
done <<<"$table"

# Folders that hold sources, and every quoted include naming one of them.
mapfile -t sources < <(tracked_files | grep -E '\.(cpp|h|cc|c)$')
declare -A isFolder
for f in "${sources[@]}"; do
  [[ $f == */* ]] && isFolder[${f%%/*}]=1
done
may() {  # may FROM TO
  local from=$1 to=$2 row=${allowed[$1]}
  [ "$from" = "$to" ] && return 0
  [ "$to" = platform ] && [ "$from" != platform ] && return 0
  [[ $row == *" -$to "* ]] && return 1
  [[ $row == *" * "* || $row == *" $to "* ]]
}
faults=()
for folder in "${!isFolder[@]}"; do
  [ -n "${allowed[$folder]+x}" ] || faults+=("$folder/ has no row in the table of $guide")
done
while IFS=: read -r file line text; do
  from=${file%%/*}
  [[ $text =~ \"([^\"]+)\" ]] || continue
  inc=${BASH_REMATCH[1]}
  to=${inc%%/*}
  [ "$inc" != "$to" ] && [ -n "${isFolder[$to]+x}" ] || continue
  [ -n "${allowed[$from]+x}" ] || continue
  may "$from" "$to" || faults+=("$file:$line includes $inc: $from/ may not include $to/")
done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "${sources[@]}")
if [ ${#faults[@]} -gt 0 ]; then
  printf '%s\n' "${faults[@]}" | sort >&2
  echo "Allowed directions are in $guide (\"Which folder may include which\"); change the" >&2
  echo "include, or the table with the reason, if the new direction is meant." >&2
  exit 1
fi
echo "every include keeps to the directions of $guide (${#isFolder[@]} folders)"
