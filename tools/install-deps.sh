#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run. Idempotent: when all
# of them are there it changes nothing; otherwise it refreshes the package lists and installs
# what is missing. Uses sudo when not run as root.
#   tools/install-deps.sh            what building, testing and running need
#   tools/install-deps.sh --measure  that, and the tools tools/measure-show.sh uses (apitrace's
#                                    tracer and replayer, xdotool ...); nothing else needs them
set -euo pipefail

measure=0
for arg in "$@"; do
  case "$arg" in
    --measure) measure=1 ;;
    *) echo "install-deps: unknown option $arg" >&2; exit 2 ;;
  esac
done

packages=(
  # build
  build-essential cmake ninja-build pkg-config
  # sanitizer and fuzzing builds (clang with its runtimes: ASan, UBSan, libFuzzer)
  clang libclang-rt-14-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # engine libraries
  zlib1g-dev libjpeg62-turbo-dev
  # X11, GLX and Mesa (the window and GL platform layer), and an X server for the tests
  libx11-dev libxrandr-dev libxfixes-dev libgl-dev libglu1-mesa-dev libgl1-mesa-dri libglx-mesa0 mesa-utils xvfb xauth
  # forms and the application object (FLTK)
  libfltk1.3-dev
  # sound: decoding and output (libmpg123, libout123), out123's output modules, and LAME, which
  # encodes the soundtrack at build time and the tests' mp3 files
  libmpg123-dev mpg123 libmp3lame-dev
  # the show's content generator: pictures drawn with Cairo, text through FreeType in a Debian font
  libcairo2-dev libfreetype-dev fonts-dejavu-core
  # driving the real program in the tests: key presses and clicks, screen captures, and a window
  # manager to play it under
  xdotool x11-apps openbox
)

# Recording the show's GL calls and replaying them, pressing the start dialog's buttons, the
# peak memory of a run (GNU time), the screen's size and the figures' arithmetic.
measure_packages=(apitrace apitrace-tracers xdotool time x11-utils python3)
[ $measure -eq 1 ] && packages+=("${measure_packages[@]}")

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "${missing[@]}"
