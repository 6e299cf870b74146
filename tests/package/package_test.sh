#!/usr/bin/env bash
# The Debian package as a workstation gets it: built with CPack from the build folder, unpacked
# into a temporary root, its programs run from there, the installed console started offscreen
# with an unwritable program folder, and the package checked by lintian, desktop-file-validate
# and appstreamcli.
#
# package_test.sh BUILD_DIR VERSION "PROGRAM..."
set -euo pipefail

build=$1
version=$2
read -r -a programs <<<"$3"
caption="Precessa v ${version//./-}"
app_id=org.precessa.Precessa

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
check() {  # check DESCRIPTION COMMAND...
  local what=$1
  shift
  "$@" || fail "$what"
}

work=$(mktemp -d /tmp/precessa-package-XXXXXX)
cleanup() {
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
chmod 755 "$work"

echo "== building the package"
cpack --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log"
  exit 1
}
debs=("$work"/pkg/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || {
  echo "FAIL: expected one .deb, found: ${debs[*]}"
  exit 1
}
deb=${debs[0]}
echo "$(basename "$deb"): $(stat -c %s "$deb") bytes"

echo "== control fields"
field() { dpkg-deb --field "$deb" "$1"; }
check "package name" [ "$(field Package)" = precessa ]
check "version $version" [ "$(field Version)" = "$version" ]
check "section" [ "$(field Section)" = science ]
check "maintainer as Name <address>" grep -Eq '^[^<>]+ <[^<> ]+@[^<> ]+>$' <<<"$(field Maintainer)"
check "description with a summary and a long text" [ "$(field Description | wc -l)" -ge 2 ]
depends=$(field Depends)
echo "Depends: $depends"
# Computed from the programs' libraries: the C library and Qt's widgets at least.
depends_names=$(tr ',' '\n' <<<"$depends" | sed -e 's/^ *//' -e 's/ .*//')
for lib in libc6 libstdc++6 libqt6widgets6 libqt6gui6 libqt6core6; do
  check "Depends names $lib" grep -Fxq "$lib" <<<"$depends_names"
done

echo "== unpacking"
root=$work/root
dpkg-deb -x "$deb" "$root"
bin=$root/usr/bin
share=$root/usr/share

echo "== programs"
for program in "${programs[@]}"; do
  exe=$bin/$program
  check "$program is installed" [ -x "$exe" ]
  [ -x "$exe" ] || continue
  out=$(QT_QPA_PLATFORM=offscreen timeout 20 "$exe" --version) || fail "$program --version exits with $?"
  check "$program --version says \"$program $version\", got \"$out\"" [ "$(head -n1 <<<"$out")" = "$program $version" ]
  help=$(QT_QPA_PLATFORM=offscreen timeout 20 "$exe" --help) || fail "$program --help exits with $?"
  check "$program --help tells its usage" grep -q "$program" <<<"$help"
  page=$share/man/man1/$program.1.gz
  check "$program has a manual page" [ -f "$page" ]
  if [ -f "$page" ]; then
    man_text=$(zcat "$page")
    check "$program's manual page names its version" grep -q "$version" <<<"$man_text"
    # Kept in step with --help: every option of --help is in the manual page.
    for option in $(grep -oE -- '--[a-z][a-z-]*' <<<"$help" | sort -u); do
      check "$program's manual page knows $option" grep -qF -- "${option//-/\\-}" <<<"$man_text"
    done
  fi
done

echo "== desktop files"
check "desktop entry" [ -f "$share/applications/$app_id.desktop" ]
check "metainfo" [ -f "$share/metainfo/$app_id.metainfo.xml" ]
check "scalable icon" [ -f "$share/icons/hicolor/scalable/apps/$app_id.svg" ]
for size in 16 22 24 32 48 64 128 256; do
  png=$share/icons/hicolor/${size}x${size}/apps/$app_id.png
  check "${size}px icon of ${size}x${size} pixels" [ "$(identify -format '%wx%h' "$png" 2>/dev/null)" = "${size}x${size}" ]
done
check "autostart example" [ -f "$share/precessa/examples/precessa-autostart.desktop" ]
check "systemd user unit example" [ -f "$share/precessa/examples/precessa-bobsim.service" ]
check "autostart example talks" grep -q '^Exec=precessa --talk' "$share/precessa/examples/precessa-autostart.desktop"
check "copyright" [ -f "$share/doc/precessa/copyright" ]
check "changelog of $version" grep -q "^precessa ($version)" <(zcat "$share/doc/precessa/changelog.gz")

echo "== validators"
for entry in "$share/applications/$app_id.desktop" "$share/precessa/examples/precessa-autostart.desktop"; do
  check "desktop-file-validate $(basename "$entry")" desktop-file-validate "$entry"
done
check "appstreamcli validate" appstreamcli validate --no-net "$share/metainfo/$app_id.metainfo.xml"
check "lintian" lintian --fail-on error --tag-display-limit 0 "$deb"

echo "== the installed console with an unwritable program folder"
# Permission bits do not hold root back, so root runs the console as nobody.
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
chmod a-w "$bin"
xdg=$work/xdg
home=$work/home
mkdir -m 777 "$xdg" "$home"
run_console() {  # run_console LOG ARGS...
  local log=$1
  shift
  env -i PATH=/usr/bin:/bin HOME="$home" XDG_DATA_HOME="$xdg" QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 \
    "${as_user[@]}" timeout 30 "$bin/precessa" --talk --speed 20 --quit-after 20 "$@" >"$log" 2>&1
}
# The pendulum's console; its controller is a loopback port where nobody answers.
run_console "$work/console.txt" --controller 127.0.0.1:9 || fail "the console exits with $?: $(cat "$work/console.txt")"
logs=$xdg/precessa/LogFiles
check "the console says where its logs go" grep -qF "Logs in $logs" "$work/console.txt"
check "no LogFiles beside the installed program" [ ! -e "$bin/LogFiles" ]
check "Parameters.txt in the user's folder" [ -f "$logs/Parameters.txt" ]
data_log=$(ls "$logs"/*.log 2>/dev/null | head -n1)
check "a data log in the user's folder" [ -n "$data_log" ]
if [ -n "$data_log" ]; then
  check "the data log starts with \"**$caption\"" grep -q "^.*\*\*$caption\$" <(head -n1 "$data_log")
  check "the data log tells that the console talked" grep -q '\*\* Talk On$' "$data_log"
fi
check "an event log in the user's folder" compgen -G "$logs/*.event" >/dev/null

# A trial against the simulator keeps to a folder of its own.
cp "$logs/Parameters.txt" "$work/parameters-before.txt"
logs_before=$(ls "$logs" | sort)
run_console "$work/console-sim.txt" --simulate || fail "the simulated console exits with $?: $(cat "$work/console-sim.txt")"
sim_logs=$xdg/precessa-simulator/LogFiles
check "the simulated console says where its logs go" grep -qF "Simulated pendulum: logs in $sim_logs" "$work/console-sim.txt"
check "the simulated console's data log" compgen -G "$sim_logs/*.log" >/dev/null
check "the simulated console's demo parameters" [ -f "$sim_logs/Parameters.txt" ]
check "the pendulum's parameters untouched" cmp -s "$logs/Parameters.txt" "$work/parameters-before.txt"
check "the pendulum's logs untouched" [ "$(ls "$logs" | sort)" = "$logs_before" ]

# A second console on a folder in use is refused and says why; the first runs on.
shared=$work/shared
mkdir -m 777 "$shared"
run_console "$work/console-first.txt" --controller 127.0.0.1:9 --data-dir "$shared" --quit-after 200 &
first=$!
for _ in $(seq 50); do [ -s "$shared/LogFiles/precessa.lock" ] && break; sleep 0.2; done
second_status=0
run_console "$work/console-second.txt" --controller 127.0.0.1:9 --data-dir "$shared" || second_status=$?
check "a second console on the same folder stops" [ "$second_status" -eq 1 ]
check "and says which console holds it" grep -qF "another console (process" "$work/console-second.txt"
first_status=0
wait "$first" || first_status=$?
check "the first console ran to its end" [ "$first_status" -eq 0 ]

# --data-dir still decides.
given=$work/given
mkdir -m 777 "$given"
rm -rf "$xdg/precessa"
run_console "$work/console-given.txt" --controller 127.0.0.1:9 --data-dir "$given" || fail "the console with --data-dir exits with $?"
check "--data-dir holds the logs" compgen -G "$given/LogFiles/*.log" >/dev/null
check "--data-dir leaves the user's folder alone" [ ! -e "$xdg/precessa" ]
check "--data-dir needs no memo" [ "$(grep -c 'Logs in' "$work/console-given.txt")" -eq 0 ]

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "the package checks passed"
