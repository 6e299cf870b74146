#pragma once
// The live page at "/": the compass and the time display as pictures and the key figures of
// /api/status, refreshed every few seconds by a small script in the page. It needs nothing but
// this server (no external script, style or font) and folds into one column on a phone.

extern const char LivePageHtml[];
