# Sourced by the start-up benchmarks. How many font faces are installed
# weighs on every window with text; with BENCH_FONT_PACKAGES="pkg ..." the
# programs see only the faces of those Debian packages.
#
#   bench_fonts DIR   with BENCH_FONT_PACKAGES set: a private fontconfig in
#                     DIR, exported as FONTCONFIG_FILE; else nothing.
bench_fonts() {
  local dir=$1 p f
  [ -n "${BENCH_FONT_PACKAGES:-}" ] || return 0
  mkdir "$dir/fonts"
  for p in $BENCH_FONT_PACKAGES; do
    dpkg -L "$p" >"$dir/files" || { echo "$p is not installed"; exit 1; }
    while read -r f; do
      case $f in *.ttf | *.otf | *.ttc | *.pfb | *.t1) if [ -f "$f" ]; then ln -sf "$f" "$dir/fonts/"; fi ;; esac
    done <"$dir/files"
  done
  cat >"$dir/fonts.conf" <<EOF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/conf.d</include>
  <dir>$dir/fonts</dir>
  <cachedir>$dir/fontcache</cachedir>
</fontconfig>
EOF
  export FONTCONFIG_FILE="$dir/fonts.conf"
}
