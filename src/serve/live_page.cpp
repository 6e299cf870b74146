/*
 * The page served at "/" as one raw string literal, with its style and script inline. The script
 * fetches /api/status every 3 s and fills the page from the JSON it gets back. It also reloads
 * both pictures every 5 s, adding the current time as a query string so the browser asks the
 * server again rather than reusing its cached copy. fill() looks up each figure by element id,
 * which matches the metric's name, and formats it with that element's data-scale, data-digits and
 * data-unit attributes.
 */
#include "serve/live_page.h"

const char LivePageHtml[] = R"html(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Precessa</title>
<style>
  :root { color-scheme: dark; --bg: #10161c; --panel: #1b242d; --line: #2c3a47; --text: #e4ebf1;
          --dim: #8ea1b2; --ok: #3ecf6e; --warn: #f0b429; --bad: #ef5350; }
  * { box-sizing: border-box; }
  dd.off { color: var(--bad); font-weight: bold; }
  dd.stalled { color: var(--warn); }
  body { margin: 0; background: var(--bg); color: var(--text);
         font: 15px/1.4 system-ui, -apple-system, "Segoe UI", sans-serif; }
  header { display: flex; flex-wrap: wrap; align-items: center; gap: .5rem 1rem; padding: .8rem 1rem;
           border-bottom: 1px solid var(--line); }
  h1 { font-size: 1.15rem; margin: 0; font-weight: 600; }
  .state { display: inline-flex; align-items: center; gap: .4rem; color: var(--dim); font-size: .9rem; }
  .dot { width: .7rem; height: .7rem; border-radius: 50%; background: var(--dim); }
  body[data-state="talking"] .dot { background: var(--ok); }
  body[data-state="silent"] .dot { background: var(--warn); }
  body[data-state="stale"] .dot { background: var(--bad); }
  main { display: grid; gap: 1rem; padding: 1rem; grid-template-columns: repeat(auto-fit, minmax(300px, 1fr));
         max-width: 1400px; margin: 0 auto; }
  section { background: var(--panel); border: 1px solid var(--line); border-radius: 8px; padding: .8rem; min-width: 0; }
  h2 { font-size: .8rem; text-transform: uppercase; letter-spacing: .06em; color: var(--dim); margin: 0 0 .6rem; }
  .picture img { display: block; width: 100%; height: auto; image-rendering: pixelated; background: #000;
                 border-radius: 4px; }
  dl { display: grid; grid-template-columns: auto 1fr; gap: .25rem 1rem; margin: 0; }
  dt { color: var(--dim); white-space: nowrap; }
  dd { margin: 0; text-align: right; font-variant-numeric: tabular-nums; white-space: nowrap; }
  dd.list { white-space: normal; }
  .wide { grid-column: 1 / -1; }
  /* A span's figures are a sentence: it wraps rather than running out of its section. */
  dl.spans dd { white-space: normal; text-align: left; }
  @media (max-width: 600px) { dl.spans { grid-template-columns: 1fr; gap: 0 1rem; } dl.spans dd { margin-bottom: .4rem; } }
  #stall { margin: 0 0 .6rem; padding: .4rem .6rem; border-left: 3px solid var(--warn); color: var(--warn); }
  @media (min-width: 700px) { .broad { grid-column: span 2; } }
  #record { display: grid; grid-template-columns: repeat(auto-fill, minmax(110px, 1fr)); gap: .2rem .8rem;
            font-variant-numeric: tabular-nums; }
  #record div { display: flex; justify-content: space-between; gap: .5rem; border-bottom: 1px solid var(--line); }
  #record span:first-child { color: var(--dim); }
  #memo { margin: 0; padding: 0; list-style: none; font: 13px/1.35 ui-monospace, "Liberation Mono", monospace;
          max-height: 22rem; overflow: auto; }
  #memo li { white-space: pre-wrap; word-break: break-all; border-bottom: 1px solid var(--line); padding: .1rem 0; }
  footer { color: var(--dim); font-size: .8rem; padding: 0 1rem 1rem; text-align: center; }
</style>
</head>
<body data-state="waiting">
<header>
  <h1 id="console">Precessa</h1>
  <span class="state"><span class="dot"></span><span id="state">waiting for the console</span></span>
  <span class="state">at <span id="time">&ndash;</span></span>
</header>
<main>
  <section class="picture"><h2>Compass</h2><img id="compass" src="/compass.png" alt="The compass display" width="331" height="331"></section>
  <section class="picture broad"><h2>Time display</h2><img id="timedisplay" src="/timedisplay.png" alt="The time display" width="511" height="331"></section>
  <section><h2>Swing</h2><dl>
    <dt>Swings recorded</dt><dd id="precessa_swings_total">&ndash;</dd>
    <dt>Precession angle</dt><dd id="precessa_precession_angle_degrees" data-unit="&deg;" data-digits="1">&ndash;</dd>
    <dt>Amplitude (measured)</dt><dd id="precessa_amplitude_meters" data-unit=" mm" data-scale="1000" data-digits="1">&ndash;</dd>
    <dt>Amplitude set-point</dt><dd id="precessa_amplitude_setpoint_meters" data-unit=" mm" data-scale="1000" data-digits="0">&ndash;</dd>
    <dt>Semi-minor axis</dt><dd id="precessa_semi_minor_axis_meters" data-unit=" mm" data-scale="1000" data-digits="2">&ndash;</dd>
    <dt>Period</dt><dd id="precessa_period_seconds" data-unit=" s" data-digits="4">&ndash;</dd>
  </dl></section>
  <section class="broad"><h2>Precession rate</h2><p id="stall" hidden></p><dl class="spans">
    <dt>Last hour</dt><dd id="rate_1h">&ndash;</dd>
    <dt>Last 6 hours</dt><dd id="rate_6h">&ndash;</dd>
    <dt>Last 24 hours</dt><dd id="rate_24h">&ndash;</dd>
    <dt>Since Talk</dt><dd id="rate_since_talk">&ndash;</dd>
  </dl></section>
  <section><h2>Climate</h2><dl>
    <dt>Temperature</dt><dd id="precessa_temperature_celsius" data-unit=" &deg;C" data-digits="1">&ndash;</dd>
    <dt>Pressure</dt><dd id="precessa_pressure_pascals" data-unit=" hPa" data-scale="0.01" data-digits="1">&ndash;</dd>
    <dt>Humidity</dt><dd id="precessa_humidity_ratio" data-unit=" %" data-scale="100" data-digits="0">&ndash;</dd>
  </dl></section>
  <section><h2>Link</h2><dl>
    <dt>Controller</dt><dd id="controller">&ndash;</dd>
    <dt>Last report</dt><dd id="precessa_last_report_age_seconds" data-unit=" s ago" data-digits="1">&ndash;</dd>
    <dt>Reports handled</dt><dd id="handled">&ndash;</dd>
    <dt>Late / ignored</dt><dd id="late_ignored">&ndash;</dd>
    <dt>Reports missed</dt><dd id="precessa_missed_messages_total">&ndash;</dd>
    <dt>Passes missed</dt><dd id="missed_passes" class="list">&ndash;</dd>
    <dt>Log write errors</dt><dd id="precessa_log_write_errors_total">&ndash;</dd>
  </dl></section>
  <section class="wide"><h2>The ellipse's effect</h2><dl class="spans">
    <dt>Last hour</dt><dd id="ellipse_1h">&ndash;</dd>
    <dt>Last 6 hours</dt><dd id="ellipse_6h">&ndash;</dd>
    <dt>Last 24 hours</dt><dd id="ellipse_24h">&ndash;</dd>
    <dt>Since Talk</dt><dd id="ellipse_since_talk">&ndash;</dd>
  </dl></section>
  <section class="wide"><h2>Latest swing record <span id="record_time"></span></h2><div id="record">&ndash;</div></section>
  <section class="wide"><h2>Memo</h2><ul id="memo"></ul></section>
</main>
<footer>Read-only view of the console. <a href="/metrics" style="color:inherit">Metrics</a> &middot; <a href="/api/status" style="color:inherit">Status</a></footer>
<script>
"use strict";
const $ = (id) => document.getElementById(id);
function show(id, value) {
  const el = $(id);
  if (!el) return;
  if (value === null || value === undefined) { el.textContent = "\u2013"; return; }
  const scale = Number(el.dataset.scale || 1), digits = el.dataset.digits;
  const n = Number(value) * scale;
  el.textContent = (digits === undefined ? String(Math.round(n)) : n.toFixed(Number(digits))) + (el.dataset.unit || "");
}
// A figure to its digits, "----" when it is not known; signed with "+" for the positive ones; with
// its standard error, the two kept on one line.
function fixed(v, digits) { return v === null || v === undefined ? "----" : v.toFixed(digits); }
function signed(v, digits) { return (v > 0 ? "+" : "") + fixed(v, digits); }
function withErr(v, err, digits, plus) {
  return (plus ? signed(v, digits) : fixed(v, digits)) + (v === null || v === undefined ? "" : "\u00a0\u00b1\u00a0" + fixed(err, digits));
}
function fill(s) {
  const m = s.metrics;
  $("console").textContent = s.console;
  $("time").textContent = s.time;
  for (const id of ["precessa_swings_total", "precessa_precession_angle_degrees", "precessa_amplitude_meters",
                    "precessa_amplitude_setpoint_meters", "precessa_semi_minor_axis_meters", "precessa_period_seconds",
                    "precessa_temperature_celsius", "precessa_pressure_pascals", "precessa_humidity_ratio",
                    "precessa_last_report_age_seconds", "precessa_missed_messages_total", "precessa_log_write_errors_total"])
    show(id, m[id]);
  // A span: its rate, the expected one with its uncertainty and the verdict, or "----" and why.
  // While the plane stands still its verdict is "stalled", and it is not called off the law.
  const spans = s.precession || {};
  const stall = spans.stall || null;
  $("stall").hidden = !stall;
  if (stall)
    $("stall").textContent = "Swing plane stalled near " + fixed(stall.azimuth_deg, 1) + " deg for " + fixed(stall.hours, 1) +
      " h, minor axis " + signed(stall.minor_axis_mm, 2) + " mm";
  for (const span of ["1h", "6h", "24h", "since_talk"]) {
    const f = spans[span], el = $("rate_" + span), ellipse = $("ellipse_" + span);
    if (!f) continue;
    if (!f.published || f.rate_deg_per_h === null) {
      el.textContent = ellipse.textContent = "---- " + (f.withheld || "");
      el.className = "";
      continue;
    }
    const stalled = f.verdict === "stalled";
    el.textContent = withErr(f.rate_deg_per_h, f.rate_stderr_deg_per_h, 3) + " \u00b0/h, expected " +
      withErr(f.expected_deg_per_h, f.expected_stderr_deg_per_h, 3) +
      (stalled ? "" : ", off " + fixed(f.deviation_percent, 2) + " % (" +
                      (f.deviation_sigma === null ? "----" : Math.abs(f.deviation_sigma).toFixed(1)) + " sigma)") +
      ", " + f.verdict;
    el.className = stalled ? "stalled" : (f.verdict.startsWith("NOT") ? "off" : "");
    // The pendulum's own rate against the minor axis beside Airy's, and the rate without the ellipse.
    ellipse.textContent = "pendulum's slope " +
      withErr(f.ellipse_slope_deg_per_h_per_mm, f.ellipse_slope_stderr_deg_per_h_per_mm, 3) + " \u00b0/h per mm (Airy's " +
      fixed(f.airy_slope_deg_per_h_per_mm, 3) + "), minor axis " + withErr(f.minor_axis_mm, f.minor_axis_stderr_mm, 3, true) +
      " mm, without the ellipse " +
      withErr(f.zero_ellipse_deg_per_h, f.zero_ellipse_stderr_deg_per_h, 3) + " \u00b0/h";
  }
  const d = m.precessa_datagrams_total || {};
  show("handled", d.handled);
  $("late_ignored").textContent = (d.late ?? "\u2013") + " / " + (d.ignored ?? "\u2013");
  const p = m.precessa_missed_passes_total || {};
  $("missed_passes").textContent = ["center_mag", "center_cap", "rim1", "rim2"].map((k) => k + " " + (p[k] ?? "\u2013")).join(", ");
  const record = $("record");
  record.textContent = "";
  if (s.record) {
    $("record_time").textContent = s.record.time;
    for (const name of s.record.columns) {
      const value = s.record.fields[name];
      const row = document.createElement("div"), k = document.createElement("span"), v = document.createElement("span");
      k.textContent = name; v.textContent = value; row.append(k, v); record.append(row);
    }
  } else {
    record.textContent = "No swing recorded yet.";
  }
  const memo = $("memo");
  memo.textContent = "";
  for (const line of s.memo) { const li = document.createElement("li"); li.textContent = line; memo.append(li); }
  memo.scrollTop = memo.scrollHeight;
  // A controller that has not answered since Talk went on: the age counts from Talk, and after a
  // minute the link's own line says where it was asked and what may keep it silent.
  const link = s.link || {};
  $("controller").textContent = link.controller || "\u2013";
  const age = m.precessa_last_report_age_seconds;
  if (!(d.handled > 0) && age !== null && age !== undefined)
    $("precessa_last_report_age_seconds").textContent = "none in " + age.toFixed(1) + " s of Talk";
  const talking = s.talking && age !== null && age < 5;
  document.body.dataset.state = talking ? "talking" : "silent";
  $("state").textContent = talking ? "talking" :
    (s.talking ? (link.no_report || "talking, no reports") : "not talking");
}
async function refresh() {
  try {
    const r = await fetch("/api/status", { cache: "no-store" });
    if (!r.ok) throw new Error(r.status);
    fill(await r.json());
  } catch (e) {
    document.body.dataset.state = "stale";
    $("state").textContent = "console not reachable";
  }
}
function pictures() {
  const t = Date.now();
  $("compass").src = "/compass.png?" + t;
  $("timedisplay").src = "/timedisplay.png?" + t;
}
refresh();
setInterval(refresh, 3000);
setInterval(pictures, 5000);
</script>
</body>
</html>
)html";
