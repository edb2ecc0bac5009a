# tracked_files: the repository's files, one path a line (git's list in a checkout; otherwise
# every file outside build output).
tracked_files() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files
  else
    find . -type f -not -path './build/*' -not -path './.git/*' | sed 's|^\./||'
  fi
}
