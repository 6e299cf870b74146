#!/usr/bin/env bash
# quick_start.sh README BUILD: runs the README's quick start (the block between its
# "<!-- quick-start -->" marks) as it is written, in a fresh folder whose build/ is BUILD, and
# checks that it gave a report with the simulated latitude and the expected rates.
set -euo pipefail
readme=$1
build=$(cd "$2" && pwd)
dir=$(mktemp -d /tmp/precessa-quick-start-XXXXXX)
trap 'rm -rf "$dir"' EXIT

commands=$(sed -n '/^<!-- quick-start -->$/,/^<!-- \/quick-start -->$/p' "$readme" | sed '/^<!--/d; /^```/d')
[ -n "$commands" ] || { echo "quick_start: no quick start block in $readme" >&2; exit 1; }
echo "$commands"

cd "$dir"
ln -s "$build" build
QT_QPA_PLATFORM=offscreen bash -euo pipefail -c "$commands"

summary=trial/report/summary.json
[ -f trial/report/report.html ] || { echo "quick_start: no report.html" >&2; exit 1; }
python3 - "$summary" <<'PY'
import json, sys
s = json.load(open(sys.argv[1]))
problems = []
if s["records"] < 1000:
    problems.append(f"only {s['records']} swing records")
if s["latitude_deg"] != 52:
    problems.append(f"latitude {s['latitude_deg']}, not the simulated 52")
for key in ("foucault_deg_per_h", "expected_deg_per_h", "rate_deg_per_h"):
    if s[key] is None:
        problems.append(f"{key} is unknown")
if problems:
    sys.exit("quick_start: " + "; ".join(problems))
print(f"quick_start: {s['records']} records, rate {s['rate_deg_per_h']:.3f} deg/h, expected {s['expected_deg_per_h']:.3f}")
PY
