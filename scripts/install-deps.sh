#!/usr/bin/env bash
# Installs, as root, the Debian packages that building and testing need, when any is missing.
set -euo pipefail
# clang builds the sanitizer run of the tests (libclang-rt-14-dev: its ASan/UBSan runtime);
# clang-format and clang-tidy are the checks of scripts/lint.sh; dpkg-dev brings dpkg-shlibdeps,
# which finds the Debian package's dependencies; libmd4c-dev is the tool's Markdown parser,
# libgumbo-dev its HTML parser, libyaml-dev its front matter's and libutf8proc-dev its Unicode
# data (normalisation, case, widths), found through pkg-config;
# zstd ships Markdown documents under /usr/share/doc that a test builds; chromium,
# chromium-driver and python3-selenium run the HTML page's browser test (fonts-dejavu-core gives
# it text to lay out); util-linux's setpriv runs the tests that need an unprivileged user when
# the tests run as root.
packages=(g++ clang libclang-rt-14-dev clang-format clang-tidy cmake ninja-build libgtest-dev
          libgmock-dev libbenchmark-dev tmux ghostscript cups-daemon cups-client less file python3
          strace time dpkg-dev tidy libmd4c-dev libgumbo-dev libyaml-dev libutf8proc-dev pkg-config
          zstd chromium chromium-driver python3-selenium fonts-dejavu-core util-linux)
# The viewers are static programs against musl, one for each machine: musl-tools for this one;
# for the other, its GCC cross compiler and its musl-dev (an architecture dpkg is told of), and
# qemu-user to run its tests; googletest's sources are built by the cross compiler for those,
# and the tests link utf8proc for that machine.
case $(dpkg --print-architecture) in
  amd64) other=arm64 cross=g++-aarch64-linux-gnu ;;
  arm64) other=amd64 cross=g++-x86-64-linux-gnu ;;
  *) echo "install-deps: selfdoc's viewers are for amd64 and arm64 machines" >&2; exit 1 ;;
esac
packages+=(musl-tools "musl-dev:$other" "$cross" qemu-user googletest "libutf8proc-dev:$other")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  dpkg --print-foreign-architectures | grep -qx "$other" || dpkg --add-architecture "$other"
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
