// citeproc-js over a CSL-JSON file: every reference in the Vancouver style, as plain text, one a
// line. The peer of `folian-cli cite --all` in bench/run.sh. Usage: node citeproc_bibliography.js REFS.json
'use strict';
const fs = require('fs');
const CSL = require('citeproc');
const styles = require('@citation-js/plugin-csl/lib/styles.json');
const locales = require('@citation-js/plugin-csl/lib/locales.json');

const items = JSON.parse(fs.readFileSync(process.argv[2], 'utf8'));
const byId = new Map(items.map((item) => [item.id, item]));
const engine = new CSL.Engine({
    retrieveLocale: (lang) => locales[lang] || locales['en-US'],
    retrieveItem: (id) => byId.get(id),
}, styles.vancouver, 'en-US');
engine.setOutputFormat('text');
engine.updateItems(items.map((item) => item.id));
const [, entries] = engine.makeBibliography();
process.stdout.write(entries.join(''));
