// Highlights one file with the packaged highlight.js: after two warm-up runs, RUNS timed runs;
// prints the mean milliseconds of one run. Used by bench_highlighter as the baseline.
'use strict';
const fs = require('fs');
const [script, file, language, runs] = process.argv.slice(2);
const hljs = require(script);
hljs.configure({ hideUpgradeWarningAcceptNoSupportOrSecurityUpdates: true });
const code = fs.readFileSync(file, 'utf8');
for (let i = 0; i < 2; i++) hljs.highlight(language, code, true);
const count = Number(runs) || 5;
const start = process.hrtime.bigint();
for (let i = 0; i < count; i++) hljs.highlight(language, code, true);
const elapsed = Number(process.hrtime.bigint() - start) / 1e6;
process.stdout.write(String(elapsed / count) + '\n');
