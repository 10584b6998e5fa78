#!/usr/bin/env bash
# The Markdown documents that a few Debian packages ship under /usr/share/doc (gzipped or not),
# each built as a document that writes its text into a pipe: real files, with their HTML,
# references, tables, long changelogs and every heading level. scripts/install-deps.sh installs
# libgumbo-dev, libbenchmark-dev and zstd, which ship some; with none of them there, the test is
# skipped.
set -u
source "$(dirname "$0")/base.bash"
selfdoc="$bin/selfdoc"

packages=(libgumbo-dev libbenchmark-dev zstd man-db procps python3-yaml apt)
files=()
for package in "${packages[@]}"; do
  [[ -d /usr/share/doc/$package ]] || continue
  while IFS= read -r -d '' file; do files+=("$file"); done \
    < <(find "/usr/share/doc/$package" \( -name '*.md' -o -name '*.md.gz' \) -print0 | sort -z)
done
((${#files[@]})) || { echo "no Markdown under /usr/share/doc of: ${packages[*]}"; exit 77; }

built=0
for file in "${files[@]}"; do
  name=$(echo "${file#/usr/share/doc/}" | tr / _)
  name=${name%.gz}
  if [[ $file == *.gz ]]; then gzip -dc "$file" >"$work/$name"; else cp "$file" "$work/$name"; fi
  if ! "$selfdoc" build "$work/$name" -o "$work/doc" 2>"$work/err"; then
    fail "$file did not build: $(grep -v ' written as ' "$work/err" | tail -n 3)"
    continue
  fi
  # None of the author's HTML or front matter is refused.
  if grep -E 'HTML .*nothing ends it|front matter that YAML' "$work/err"; then
    fail "$file: $(head -n 3 "$work/err")"
  fi
  "$work/doc" >"$work/text" || fail "$file: the document's text did not come"
  [[ -s $work/text ]] || fail "$file: the document writes no text"
  built=$((built + 1))
done

echo "built $built of ${#files[@]} Markdown documents of: ${packages[*]}"
exit $((failures > 0))
