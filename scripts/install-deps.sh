#!/usr/bin/env bash
# Installs, as root, the Debian packages that building and testing need, when any is missing.
set -euo pipefail
# clang builds the sanitizer run of the tests (libclang-rt-14-dev: its ASan/UBSan runtime);
# clang-format and clang-tidy are the checks of scripts/lint.sh; dpkg-dev brings dpkg-shlibdeps,
# which finds the Debian package's dependencies; libmd4c-dev is
# the tool's Markdown parser and libutf8proc-dev its Unicode data (normalisation, case, widths),
# both found through pkg-config.
packages=(g++ clang libclang-rt-14-dev clang-format clang-tidy cmake ninja-build libgtest-dev
          libgmock-dev libbenchmark-dev tmux ghostscript cups-daemon cups-client less file python3
          strace time dpkg-dev tidy libmd4c-dev libutf8proc-dev pkg-config)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
