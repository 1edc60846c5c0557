// Reads [{language, code}, ...] as JSON from the file named first and prints, as JSON, the HTML
// the packaged highlight.js gives each sample, with the same arguments the app passes.
'use strict';
const fs = require('fs');
const hljs = require(process.argv[3]);
hljs.configure({ hideUpgradeWarningAcceptNoSupportOrSecurityUpdates: true });
const samples = JSON.parse(fs.readFileSync(process.argv[2], 'utf8'));
process.stdout.write(JSON.stringify(samples.map((s) => hljs.highlight(s.language, s.code, true).value)));
