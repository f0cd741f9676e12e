#!/usr/bin/env node
// Builds images/<CODE>.bmp for every word of mapping.tsv.
//
//   node generate.js                  rebuild images/ (all words)
//   node generate.js --only A,CHAT    rebuild some codes only
//   node generate.js --sheets DIR     also write contact sheets DIR/sheet-NN.png
//   node generate.js --svg DIR        keep the composed SVG of each picture
//   node generate.js --credits        rewrite CREDITS.md from mapping.tsv
//   node generate.js --blind DIR --key FILE [--seed N]
//                                     numbered shuffled sheets without names, for a blind review
//
// Each picture is composed as one SVG on an aqua background, rasterised by
// rsvg-convert and written as a 24-bit BMP by ImageMagick. Nothing depends on
// the clock or on file order, so two runs give identical files.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFile } = require('child_process');

const HERE = __dirname;
const OUT = path.join(HERE, 'images');
const CONVERT = '/usr/bin/convert';
const MONTAGE = '/usr/bin/montage';
const RSVG = 'rsvg-convert';
const AQUA = '#00ffff';
const W = 64;
const MARGIN = 1;
const FONT = 'Andika';

const SETS = ['noto', 'fluent-emoji-flat', 'twemoji', 'openmoji', 'game-icons', 'mdi'];
const setCache = {};
function iconSet(name) {
  if (!setCache[name]) {
    const file = path.join(HERE, 'node_modules', '@iconify-json', name, 'icons.json');
    setCache[name] = JSON.parse(fs.readFileSync(file, 'utf8'));
  }
  return setCache[name];
}

// Resolves an icon (following aliases) to { body, width, height, left, top }.
function iconData(setName, iconName) {
  const set = iconSet(setName);
  let hFlip = false, vFlip = false, rotate = 0;
  let name = iconName;
  for (let depth = 0; depth < 8; depth++) {
    if (set.icons[name]) {
      const ic = set.icons[name];
      hFlip = hFlip !== !!ic.hFlip;
      vFlip = vFlip !== !!ic.vFlip;
      rotate += ic.rotate || 0;
      return {
        body: ic.body,
        left: ic.left || set.left || 0,
        top: ic.top || set.top || 0,
        width: ic.width || set.width || 16,
        height: ic.height || set.height || 16,
        hFlip, vFlip, rotate,
      };
    }
    const al = set.aliases && set.aliases[name];
    if (!al) break;
    hFlip = hFlip !== !!al.hFlip;
    vFlip = vFlip !== !!al.vFlip;
    rotate += al.rotate || 0;
    name = al.parent;
  }
  throw new Error(`icon ${setName}:${iconName} not found`);
}

// Options column: "key=value;key=value;flag".
function parseOpts(s) {
  const o = {};
  for (const part of (s || '').split(';').map((x) => x.trim()).filter(Boolean)) {
    const eq = part.indexOf('=');
    if (eq < 0) o[part] = true;
    else {
      const k = part.slice(0, eq).trim();
      const v = part.slice(eq + 1).trim();
      if (k === 'add' || k === 'paint') (o[k] = o[k] || []).push(v);
      else o[k] = v;
    }
  }
  return o;
}

function esc(s) {
  return s.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
}

// Replaces colours of an icon body, all at once so that one swap never feeds
// another: "#aaa>#bbb,#ccc>#ddd" ("none" hides the parts of that colour).
function recolour(body, pairs) {
  if (!pairs) return body;
  const map = new Map();
  for (const pair of pairs.split(',')) {
    const [from, to] = pair.split('>').map((x) => x.trim().toLowerCase());
    if (!/^#[0-9a-f]{3,6}$/.test(from) || !to) throw new Error(`bad recolor ${pair}`);
    map.set(from, to);
  }
  return body.replace(/#[0-9a-fA-F]{3,6}\b/g, (c) => map.get(c.toLowerCase()) || c);
}

// A one-colour pictogram (game-icons, mdi) coloured and outlined as its
// options say.
function monoBody(d, opts, idx) {
  let body = d.body;
  const fill = opts.fill || '#888888';
  const u = d.width / 64;
  if (opts.flat) body = body.replace(/currentColor/g, fill);
  else {
    // A one-colour pictogram is given the look of the drawn pictures: one
    // flat colour (a gradient across it read as glossy beside them), and
    // its thin cut-out details filled with a dark shade of that colour so
    // they read as drawn lines rather than holes showing the aqua through.
    const toned = (col, id) => {
      const r = (u * parseFloat(opts.close || '1.1')).toFixed(2);
      const filter = `<filter id="tone${id}" x="-5%" y="-5%" width="110%" height="110%">` +
        `<feMorphology in="SourceAlpha" operator="dilate" radius="${r}"/><feMorphology operator="erode" radius="${r}" result="closed"/>` +
        `<feFlood flood-color="${col === fill && opts.back ? opts.back : mix(col, '#000000', 0.55)}"/><feComposite in2="closed" operator="in" result="lines"/>` +
        `<feMerge><feMergeNode in="lines"/><feMergeNode in="SourceGraphic"/></feMerge></filter>`;
      return `${filter}<g filter="url(#tone${id})">${d.body.replace(/currentColor/g, col)}</g>`;
    };
    body = toned(fill, idx);
    // "paint=#rgb@x,y,w,h" gives the part of the icon inside that box of
    // the cell a colour of its own: a trunk under a crown, a white stalk.
    (opts.paint || []).forEach((p, k) => {
      const [col, at] = p.split('@');
      let [x, y, w, h] = parseBox(at, W);
      if (opts.flip) x = W - x - w;
      const sc = Math.max(d.width, d.height) / W;
      const id = `${idx}p${k}`;
      body += `<clipPath id="pc${id}"><rect x="${d.left + x * sc}" y="${d.top + y * sc}" width="${w * sc}" height="${h * sc}"/></clipPath>` +
        `<g clip-path="url(#pc${id})">${toned(col, id)}</g>`;
    });
  }
  if (opts.stroke) {
    const sw = u * (parseFloat(opts.sw || '1.6'));
    body = `<g stroke="${opts.stroke}" stroke-width="${sw}" stroke-linejoin="round" paint-order="stroke">${body}</g>`;
  }
  return body;
}

// One layer "set:icon" placed in the box [x, y, w, h] of the 64-unit cell.
function layerSvg(ref, box, opts, idx) {
  const [x, y, w, h] = box;
  const colon = ref.indexOf(':');
  const setName = ref.slice(0, colon);
  const icon = ref.slice(colon + 1);
  if (setName === 'drawn') {
    const file = path.join(HERE, 'drawn', icon + '.svg');
    let text = fs.readFileSync(file, 'utf8');
    const vb = /viewBox="([^"]+)"/.exec(text);
    const inner = text.replace(/^[\s\S]*?<svg[^>]*>/, '').replace(/<\/svg>\s*$/, '');
    return `<svg x="${x}" y="${y}" width="${w}" height="${h}" viewBox="${vb ? vb[1] : '0 0 64 64'}">${inner}</svg>`;
  }
  if (setName === 'code') {
    return `<svg x="${x}" y="${y}" width="${w}" height="${h}" viewBox="0 0 64 64">${codeDrawn(icon)}</svg>`;
  }
  if (!SETS.includes(setName)) throw new Error(`unknown set ${setName}`);
  const d = iconData(setName, icon);
  let body = d.body;
  const mono = setName === 'game-icons' || setName === 'mdi';
  if (mono) body = monoBody(d, opts, idx);
  body = recolour(body, opts.recolor);
  // See-through parts (wings, glass) show the aqua through and melt into it.
  if (opts.opaque) body = body.replace(/\s(?:fill-)?opacity="[^"]*"/g, '');
  const tr = [];
  if (d.hFlip !== !!opts.flip) tr.push(`translate(${d.left * 2 + d.width} 0) scale(-1 1)`);
  if (d.vFlip) tr.push(`translate(0 ${d.top * 2 + d.height}) scale(1 -1)`);
  if (d.rotate || opts.rot) {
    const deg = (d.rotate || 0) * 90 + parseFloat(opts.rot || 0);
    tr.push(`rotate(${deg} ${d.left + d.width / 2} ${d.top + d.height / 2})`);
  }
  if (tr.length) body = `<g transform="${tr.join(' ')}">${body}</g>`;
  if (opts.hue) {
    body = `<filter id="hue${idx}"><feColorMatrix type="hueRotate" values="${opts.hue}"/></filter><g filter="url(#hue${idx})">${body}</g>`;
  }
  return `<svg x="${x}" y="${y}" width="${w}" height="${h}" viewBox="${d.left} ${d.top} ${d.width} ${d.height}">${body}</svg>`;
}

// "#rrggbb" moved a fraction t of the way to another colour.
function mix(a, b, t) {
  const hex = (c) => {
    let x = c.replace('#', '');
    if (x.length === 3) x = x.split('').map((ch) => ch + ch).join('');
    return [0, 2, 4].map((i) => parseInt(x.slice(i, i + 2), 16));
  };
  const [p, q] = [hex(a), hex(b)];
  return '#' + p.map((v, i) => Math.round(v + (q[i] - v) * t).toString(16).padStart(2, '0')).join('');
}

function parseBox(s, h) {
  if (!s) return [0, 0, W, h];
  const v = s.split(',').map(Number);
  if (v.length !== 4 || v.some((n) => !Number.isFinite(n))) throw new Error(`bad box ${s}`);
  return v;
}

const CLIPS = {
  oval: 'M32 10 C50 10 63 20 63 34 C63 48 50 58 32 58 C14 58 1 48 1 34 C1 20 14 10 32 10 Z',
  disc: 'M32 1 A31 31 0 1 1 31.99 1 Z',
  arch: 'M2 62 V26 C2 -2 62 -2 62 26 V62 Z',
  tall: 'M18 1 H46 C54 1 56 5 56 12 V52 C56 59 54 63 46 63 H18 C10 63 8 59 8 52 V12 C8 5 10 1 18 1 Z',
  hill: 'M1 62 V40 C8 20 20 8 32 8 C44 8 56 20 63 40 V62 Z',
};

function composeSvg(row) {
  const opts = parseOpts(row.opts);
  const h = opts.h ? parseInt(opts.h, 10) : W;
  if (!(h >= 64 && h <= 96)) throw new Error(`${row.code}: height ${h} out of 64..96`);
  const layers = [];
  const main = `${row.set}:${row.icon}`;
  layers.push(layerSvg(main, parseBox(opts.box, h), opts, 0));
  (opts.add || []).forEach((a, i) => {
    // "set:icon@x,y,w,h"
    const at = a.lastIndexOf('@');
    const ref = at > 0 ? a.slice(0, at) : a;
    const box = parseBox(at > 0 ? a.slice(at + 1) : '', h);
    layers.push(layerSvg(ref, box, {}, i + 1));
  });
  if (opts.front) layers.reverse();
  // A pale subject, or one drawn without an outline, gets a dark rim round
  // its silhouette so it stands out on the aqua like the outlined pictures.
  if (opts.halo) {
    const col = opts.halo === true ? OUTLINE : opts.halo;
    const r = parseFloat(opts.hw || '1.3');
    // "ha=N" makes faint parts (a glow, a spray) count N times as opaque, so
    // the rim round them is as dark as round the solid ones.
    const alpha = opts.ha ? `<feComponentTransfer in="SourceAlpha" result="solid"><feFuncA type="linear" slope="${parseFloat(opts.ha)}"/></feComponentTransfer>` : '';
    layers.splice(0, layers.length, `<filter id="halo" x="-5%" y="-5%" width="110%" height="110%">${alpha}` +
      `<feMorphology in="${alpha ? 'solid' : 'SourceAlpha'}" operator="dilate" radius="${r}" result="grown"/>` +
      `<feFlood flood-color="${col}"/><feComposite in2="grown" operator="in"/>` +
      `<feComposite in2="SourceAlpha" operator="out" result="rim"/>` +
      `<feMerge><feMergeNode in="rim"/><feMergeNode in="SourceGraphic"/></feMerge></filter>` +
      // shrunk about the centre by the rim's width, so the rim stays inside the cell
      `<g filter="url(#halo)"><g transform="translate(32 ${h / 2}) scale(${((W - 2 * r - 1) / W).toFixed(4)}) translate(-32 ${-h / 2})">${layers.join('')}</g></g>`);
  }
  // A scene that would fill the whole box is cut to a shape of its own and
  // outlined, so it reads as one thing like every other picture.
  if (opts.clip) {
    const d = CLIPS[opts.clip];
    if (!d) throw new Error(`${row.code}: unknown clip ${opts.clip}`);
    layers.splice(0, layers.length, `<clipPath id="clip"><path d="${d}"/></clipPath><g clip-path="url(#clip)">${layers.join('')}</g>` +
      `<path d="${d}" fill="none" stroke="${OUTLINE}" stroke-width="2" stroke-linejoin="round"/>`);
  }
  // Everything is drawn a little inside the cell so that no picture touches
  // the edge of its box: a 1-pixel aqua margin all round.
  const s = (W - 2 * MARGIN) / W;
  const ty = ((h - h * s) / 2).toFixed(3);
  return `<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="${W}" height="${h}" viewBox="0 0 ${W} ${h}">` +
    `<rect width="${W}" height="${h}" fill="${AQUA}"/><g transform="translate(${MARGIN} ${ty}) scale(${s})">${layers.join('')}</g></svg>`;
}

// ---------------------------------------------------------------------------
// Pictures drawn by code: letters, digits, accents, punctuation, signs,
// shapes, the wind rose of the compass points. All in a 64 x 64 box.

const PALETTE = ['#e53935', '#1e88e5', '#43a047', '#fb8c00', '#8e24aa', '#00897b', '#d81b60', '#3949ab', '#f4511e'];
const OUTLINE = '#263238';

function text(str, x, y, size, fill, extra = '', sw = 3) {
  return `<text x="${x}" y="${y}" font-family="${FONT}" font-weight="bold" font-size="${size}" text-anchor="middle" fill="${fill}" stroke="${OUTLINE}" stroke-width="${sw}" paint-order="stroke" stroke-linejoin="round" ${extra}>${esc(str)}</text>`;
}

function dots(n, cx, cy, r, fill) {
  // The count as dots on a white card, laid out like a die face, so it reads
  // at a glance and never looks like punctuation next to the digit.
  const L = {
    1: [[0, 0]], 2: [[-1, -1], [1, 1]], 3: [[-1, -1], [0, 0], [1, 1]],
    4: [[-1, -1], [1, -1], [-1, 1], [1, 1]], 5: [[-1, -1], [1, -1], [0, 0], [-1, 1], [1, 1]],
    6: [[-1, -1], [1, -1], [-1, 0], [1, 0], [-1, 1], [1, 1]],
    7: [[-1, -1], [1, -1], [-1, 0], [0, 0], [1, 0], [-1, 1], [1, 1]],
    8: [[-1, -1], [0, -1], [1, -1], [-1, 0], [1, 0], [-1, 1], [0, 1], [1, 1]],
    9: [[-1, -1], [0, -1], [1, -1], [-1, 0], [0, 0], [1, 0], [-1, 1], [0, 1], [1, 1]],
  }[n] || [];
  const step = 8.5;
  const card = `<rect x="${cx - 14}" y="${cy - 14}" width="28" height="28" rx="5" fill="#ffffff" stroke="${OUTLINE}" stroke-width="2.4"/>`;
  return card + L.map(([dx, dy]) => `<circle cx="${cx + dx * step}" cy="${cy + dy * step}" r="${r}" fill="${fill}"/>`).join('');
}

// The small wind rose shared by the four points, laid in a corner of each
// point's own scene: four arms, the asked one long and red, so the set reads
// as one family while the scenes (polar ice, palm beach, sunrise, sunset) and
// their big arrows tell the points apart without reading.
function rose(which) {
  const dirs = { N: 0, E: 90, S: 180, O: 270 };
  if (!(which in dirs)) throw new Error(`unknown point ${which}`);
  const kite = (a, len, half, fill) => `<g transform="rotate(${a} 32 32)"><path d="M32 ${32 - len} L${32 + half} ${32 - half} L32 32 L${32 - half} ${32 - half} Z" fill="${fill}" stroke="${OUTLINE}" stroke-width="4.5" stroke-linejoin="round"/></g>`;
  let out = `<circle cx="32" cy="32" r="20" fill="#fafafa" stroke="${OUTLINE}" stroke-width="4.5"/>`;
  for (const k of Object.keys(dirs)) if (k !== which) out += kite(dirs[k], 26, 8, '#90a4ae');
  return out + kite(dirs[which], 30, 10, '#e53935') + `<circle cx="32" cy="32" r="4" fill="${OUTLINE}"/>`;
}

function shape(kind) {
  const st = `stroke="${OUTLINE}" stroke-width="3" stroke-linejoin="round"`;
  switch (kind) {
    case 'carre': return `<rect x="10" y="10" width="44" height="44" fill="#e53935" ${st}/>`;
    case 'rectangle': return `<rect x="3" y="18" width="58" height="28" fill="#43a047" ${st}/>`;
    // A ring, not a disc: a filled disc reads as a point or a ball.
    case 'cercle': return `<circle cx="32" cy="32" r="25" fill="none" stroke="${OUTLINE}" stroke-width="12"/><circle cx="32" cy="32" r="25" fill="none" stroke="#1e88e5" stroke-width="7"/>`;
    case 'ovale': return `<ellipse cx="32" cy="32" rx="29" ry="18" fill="#8e24aa" ${st}/>`;
    case 'triangle': return `<path d="M32 6 L60 56 L4 56 Z" fill="#fdd835" ${st}/>`;
    case 'losange': return `<path d="M32 3 L54 32 L32 61 L10 32 Z" fill="#fb8c00" ${st}/>`;
    case 'cube': return `<path d="M10 20 L42 20 L42 54 L10 54 Z" fill="#e53935" ${st}/><path d="M10 20 L22 8 L54 8 L42 20 Z" fill="#ef9a9a" ${st}/><path d="M42 20 L54 8 L54 42 L42 54 Z" fill="#b71c1c" ${st}/>`;
    default: throw new Error(`unknown shape ${kind}`);
  }
}

function accent(kind) {
  // The letter e with its accent in red, large; the accent is the subject.
  const base = kind === 'tilde' ? 'n' : 'e';
  const mark = {
    aigu: '<path d="M28 26 L42 8 L51 13 L33 29 Z"/>',
    grave: '<path d="M36 26 L22 8 L13 13 L31 29 Z"/>',
    circ: '<path d="M14 28 L32 9 L50 28 L41 30 L32 20 L23 30 Z"/>',
    trema: '<circle cx="21" cy="24" r="6.5"/><circle cx="43" cy="24" r="6.5"/>',
    tilde: '<path d="M12 26 C16 12 26 12 32 18 C38 24 44 24 48 14 L53 17 C48 32 38 32 32 26 C26 20 20 20 17 29 Z"/>',
  }[kind];
  if (!mark) throw new Error(`unknown accent ${kind}`);
  // A green letter under the red mark: the dark blue one sank into its own
  // outline at 1x.
  return text(base, 32, 62, 56, '#43a047') +
    `<g fill="#e53935" stroke="${OUTLINE}" stroke-width="2.4" stroke-linejoin="round">${mark}</g>`;
}

function codeDrawn(drawing) {
  const [kind, arg = ''] = drawing.split(':');
  switch (kind) {
    case 'letter': {
      const c = arg.charCodeAt(0) - 65;
      const col = PALETTE[c % PALETTE.length];
      const col2 = PALETTE[(c + 4) % PALETTE.length];
      const wide = arg === 'M' || arg === 'W';
      return wide
        ? text(arg, 22, 48, 38, col) + text(arg.toLowerCase(), 50, 56, 28, col2)
        // g, j, p, q and y hang below the line: raise them so their tails
        // stay inside the box.
        : 'GJPQY'.includes(arg)
          ? text(arg, 21, 44, 46, col) + text(arg.toLowerCase(), 48, 47, 36, col2)
          // I and L are thin: drawn taller so they fill the box like the others.
          : 'IL'.includes(arg)
            ? text(arg, 22, 55, 56, col) + text(arg.toLowerCase(), 46, 58, 44, col2)
            : text(arg, 21, 50, 46, col) + text(arg.toLowerCase(), 48, 55, 36, col2);
    }
    case 'digit': {
      const n = parseInt(arg, 10);
      const col = PALETTE[n % PALETTE.length];
      return text(arg, 16, 50, 46, col) + dots(n, 48, 33, n > 6 ? 3.2 : 3.8, col);
    }
    case 'accent': return accent(arg);
    case 'punct': {
      const glyph = { point: '.', excl: '!', inter: '?', virgule: ',' }[arg];
      const y = { point: 40, excl: 54, inter: 54, virgule: 36 }[arg];
      const size = { point: 110, excl: 60, inter: 60, virgule: 100 }[arg];
      // The full stop is one dot: a thicker outline keeps its rim dark like the rest.
      return text(glyph, 32, y, size, '#e53935', '', arg === 'point' ? 4 : 3);
    }
    case 'sign': {
      // The sign large between two small grey digits, so it reads as a sign
      // of a sum and not as a cross or a bar.
      const st = `fill="#1e88e5" stroke="${OUTLINE}" stroke-width="3" stroke-linejoin="round"`;
      const digits = text('1', 7, 42, 24, '#eceff1', '', 2.6) + text('1', 57, 42, 24, '#eceff1', '', 2.6);
      if (arg === 'plus') return digits + `<path d="M26 12 H38 V26 H52 V38 H38 V52 H26 V38 H12 V26 H26 Z" ${st}/>`;
      if (arg === 'moins') return digits + `<rect x="13" y="26" width="38" height="12" ${st}/>`;
      if (arg === 'egal') return digits + `<rect x="13" y="17" width="38" height="11" ${st}/><rect x="13" y="36" width="38" height="11" ${st}/>`;
      throw new Error(`unknown sign ${arg}`);
    }
    case 'calc': {
      // "2+3" or "5-2" above the same sum told with dots.
      const op = arg.includes('+') ? '+' : '-';
      const [a, b] = arg.split(op).map(Number);
      const shown = op === '-' ? '\u2212' : '+';
      let d = '';
      if (op === '+') {
        for (let i = 0; i < a; i++) d += `<circle cx="${8 + i * 9}" cy="53" r="3.6" fill="#e53935" stroke="${OUTLINE}" stroke-width="1.4"/>`;
        d += text('+', 8 + a * 9 + 1, 59, 16, '#37474f');
        for (let i = 0; i < b; i++) d += `<circle cx="${8 + (a + 1) * 9 + 2 + i * 9}" cy="53" r="3.6" fill="#1e88e5" stroke="${OUTLINE}" stroke-width="1.4"/>`;
      } else {
        for (let i = 0; i < a; i++) {
          const gone = i >= a - b;
          d += `<circle cx="${10 + i * 11}" cy="53" r="4" fill="${gone ? '#ffffff' : '#e53935'}" stroke="${OUTLINE}" stroke-width="1.4"/>`;
          if (gone) d += `<path d="M${5 + i * 11} 58 L${15 + i * 11} 48" stroke="${OUTLINE}" stroke-width="2"/>`;
        }
      }
      return text(`${a}${shown}${b}`, 32, 36, 32, '#3949ab') + d;
    }
    case 'shape': return shape(arg);
    case 'rose': return rose(arg);
    default: throw new Error(`unknown drawing ${drawing}`);
  }
}

// ---------------------------------------------------------------------------

function readMapping() {
  const text = fs.readFileSync(path.join(HERE, 'mapping.tsv'), 'utf8');
  const lines = text.split('\n').filter((l) => l.length);
  const head = lines.shift().split('\t');
  const col = (n) => {
    const i = head.indexOf(n);
    if (i < 0) throw new Error(`mapping.tsv: no column ${n}`);
    return i;
  };
  const c = { index: col('index'), name: col('name'), code: col('code'), set: col('set'), icon: col('icon'), opts: col('opts') };
  return lines.map((l) => {
    const f = l.split('\t');
    return { index: +f[c.index], name: f[c.name], code: f[c.code], set: f[c.set], icon: f[c.icon], opts: f[c.opts] || '' };
  });
}

function run(cmd, args) {
  return new Promise((resolve, reject) => {
    execFile(cmd, args, { maxBuffer: 64 << 20 }, (err, stdout, stderr) => {
      if (err) reject(new Error(`${cmd} ${args.join(' ')}: ${stderr || err.message}`));
      else resolve(stdout);
    });
  });
}

async function pool(items, n, fn) {
  let next = 0;
  const workers = Array.from({ length: n }, async () => {
    while (next < items.length) {
      const i = next++;
      await fn(items[i], i);
    }
  });
  await Promise.all(workers);
}

async function render(row, tmp, svgDir) {
  const svg = composeSvg(row);
  const svgFile = path.join(tmp, row.code + '.svg');
  const pngFile = path.join(tmp, row.code + '.png');
  fs.writeFileSync(svgFile, svg);
  if (svgDir) fs.writeFileSync(path.join(svgDir, row.code + '.svg'), svg);
  const h = /height="(\d+)"/.exec(svg)[1];
  await run(RSVG, ['-w', String(W), '-h', h, '-b', AQUA, '-o', pngFile, svgFile]);
  await run(CONVERT, [pngFile, '-background', AQUA, '-flatten', '-alpha', 'off', '-type', 'TrueColor',
    '-define', 'bmp:format=bmp3', 'BMP3:' + path.join(OUT, row.code + '.bmp')]);
}

async function sheets(rows, dir) {
  fs.mkdirSync(dir, { recursive: true });
  const per = 48;
  for (let p = 0; p * per < rows.length; p++) {
    const page = rows.slice(p * per, (p + 1) * per);
    const args = ['-font', 'DejaVu-Sans', '-pointsize', '12', '-background', AQUA, '-filter', 'point'];
    for (const r of page) args.push('-label', `${r.index} ${r.name}`, path.join(OUT, r.code + '.bmp'));
    args.push('-tile', '8x6', '-geometry', '128x128+6+4', path.join(dir, `sheet-${String(p + 1).padStart(2, '0')}.png`));
    await run(MONTAGE, args);
  }
}

// Numbered, shuffled sheets without names, for a blind review: each picture
// at 1x and at 2x on the aqua, and the key (number, code, word) written
// apart so the reviewer never sees it.
function mulberry32(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = Math.imul(a ^ (a >>> 15), 1 | a);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

async function blindSheets(rows, dir, keyFile, seed) {
  const rnd = mulberry32(seed);
  const order = rows.slice();
  for (let i = order.length - 1; i > 0; i--) {
    const j = Math.floor(rnd() * (i + 1));
    [order[i], order[j]] = [order[j], order[i]];
  }
  const used = new Set();
  const numbered = order.map((r) => {
    let n;
    do n = 100 + Math.floor(rnd() * 9900); while (used.has(n));
    used.add(n);
    return { n, r };
  });
  fs.mkdirSync(dir, { recursive: true });
  const per = 48;
  for (let p = 0; p * per < numbered.length; p++) {
    const page = numbered.slice(p * per, (p + 1) * per);
    for (const [scale, geo] of [['1x', '64x64+14+6'], ['2x', '128x128+6+4']]) {
      const args = ['-font', 'DejaVu-Sans', '-pointsize', '12', '-background', AQUA, '-filter', 'point'];
      for (const { n, r } of page) args.push('-label', String(n), path.join(OUT, r.code + '.bmp'));
      args.push('-tile', '8x6', '-geometry', geo, path.join(dir, `blind-${String(p + 1).padStart(2, '0')}-${scale}.png`));
      await run(MONTAGE, args);
    }
  }
  const key = numbered.map(({ n, r }) => `${n}\t${r.code}\t${r.name}`).join('\n');
  fs.writeFileSync(keyFile, 'numero\tcode\tmot\n' + key + '\n');
}

// Attribution for every set in use, with the icons taken from it and what we
// changed; written from mapping.tsv so the two never disagree.
const SET_INFO = {
  noto: { title: 'Noto Emoji', by: 'Google Inc.', licence: 'Apache-2.0', file: 'Apache-2.0.txt',
    url: 'https://github.com/googlefonts/noto-emoji' },
  'fluent-emoji-flat': { title: 'Fluent Emoji (flat)', by: 'Microsoft Corporation', licence: 'MIT', file: 'MIT.txt',
    url: 'https://github.com/microsoft/fluentui-emoji' },
  twemoji: { title: 'Twemoji', by: 'Twitter, Inc. and other contributors', licence: 'CC-BY-4.0', file: 'CC-BY-4.0.txt',
    url: 'https://github.com/jdecked/twemoji' },
  openmoji: { title: 'OpenMoji', by: 'OpenMoji, the open-source emoji and icon project (HfG Schwäbisch Gmünd)', licence: 'CC-BY-SA-4.0', file: 'CC-BY-SA-4.0.txt',
    url: 'https://openmoji.org' },
  'game-icons': { title: 'Game-icons.net', by: 'Lorc, Delapouite and the other game-icons.net contributors', licence: 'CC-BY-3.0', file: 'CC-BY-3.0.txt',
    url: 'https://game-icons.net' },
  mdi: { title: 'Material Design Icons', by: 'Pictogrammers (Austin Andrews and contributors)', licence: 'Apache-2.0', file: 'Apache-2.0.txt',
    url: 'https://pictogrammers.com/library/mdi/' },
};

function changesOf(r) {
  const o = parseOpts(r.opts);
  const c = [];
  if (r.set === 'game-icons' || r.set === 'mdi') c.push(`coloured ${o.fill || ''}${o.stroke ? ' with outline ' + o.stroke : ''}`.trim());
  if ((r.set === 'game-icons' || r.set === 'mdi') && !o.flat) c.push('details darkened');
  if (o.recolor) c.push('colours changed');
  if (o.halo) c.push('dark rim added');
  if (o.rot) c.push('turned');
  if (o.box) c.push('resized');
  if (o.flip) c.push('mirrored');
  if (o.add) c.push('combined with ' + o.add.map((a) => a.split('@')[0]).join(', '));
  return c.join('; ');
}

function writeCredits(rows) {
  const version = (name) => JSON.parse(fs.readFileSync(path.join(HERE, 'node_modules', '@iconify-json', name, 'package.json'), 'utf8')).version;
  const used = (set) => rows.filter((r) => r.set === set || parseOpts(r.opts).add?.some((a) => a.startsWith(set + ':')));
  let t = '# Credits for the picture set\n\n';
  t += 'Every picture in `images/` is made by `generate.js` from the sources below, composited on the play-area aqua (0, 255, 255), rasterised to 64 x 64 pixels and stored as a 24-bit BMP. ';
  t += 'That rasterising, the aqua background and the resizing are changes made to every picture taken from an icon set; the further changes are listed word by word.\n\n';
  t += 'The licence texts are in `LICENSES/`. This file is generated by `node generate.js --credits`.\n\n';
  for (const [set, info] of Object.entries(SET_INFO)) {
    const list = used(set);
    if (!list.length) continue;
    t += `## ${info.title}\n\n`;
    t += `${info.title} by ${info.by}, ${info.url}, taken from the npm package \`@iconify-json/${set}\` ${version(set)}, licensed under ${info.licence} (\`LICENSES/${info.file}\`).`;
    if (info.licence === 'CC-BY-SA-4.0') t += ' The pictures made from these icons are adapted material and are shared under the same licence, CC BY-SA 4.0.';
    if (info.licence === 'MIT') t += ' Copyright (c) Microsoft Corporation.';
    t += '\n\n| word | code | icon | changes |\n|---|---|---|---|\n';
    for (const r of list) {
      const icon = r.set === set ? r.icon : parseOpts(r.opts).add.filter((a) => a.startsWith(set + ':')).map((a) => a.split('@')[0].slice(set.length + 1)).join(', ');
      t += `| ${r.name} | ${r.code} | ${icon} | ${r.set === set ? changesOf(r) : 'added to our drawing'} |\n`;
    }
    t += '\n';
  }
  const ours = rows.filter((r) => r.set === 'drawn' || r.set === 'code');
  t += '## Our own pictures\n\n';
  t += `${ours.length} pictures are drawn by this project: the SVG files in \`drawn/\` and the letters, digits, accents, signs, shapes and directions that \`generate.js\` draws itself. `;
  t += 'They are part of this project and are distributed under the same terms as the rest of it. ';
  t += 'Letters, digits and the few words written inside pictures use the Andika font (SIL Open Font License 1.1, Debian package `fonts-sil-andika`) as rendered text; no font file is copied into the pictures\' sources.\n';
  fs.writeFileSync(path.join(HERE, 'CREDITS.md'), t);
}

async function main() {
  const argv = process.argv.slice(2);
  const opt = (k) => { const i = argv.indexOf(k); return i >= 0 ? argv[i + 1] : null; };
  let rows = readMapping();
  const all = rows;
  const only = opt('--only');
  if (only) {
    const want = new Set(only.split(','));
    rows = rows.filter((r) => want.has(r.code) || want.has(String(r.index)));
  }
  // Without the font rsvg quietly substitutes another one and the letters
  // change: refuse rather than write different pictures.
  const font = await run('fc-match', ['-f', '%{family}', FONT]).catch(() => '');
  if (!font.includes(FONT)) throw new Error(`font ${FONT} not found (apt-get install fonts-sil-andika)`);
  fs.mkdirSync(OUT, { recursive: true });
  const svgDir = opt('--svg');
  if (svgDir) fs.mkdirSync(svgDir, { recursive: true });
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'vistalou-pic-'));
  const failures = [];
  try {
    await pool(rows, Math.max(1, os.cpus().length), async (r) => {
      try { await render(r, tmp, svgDir); } catch (e) { failures.push(`${r.index} ${r.code}: ${e.message}`); }
    });
  } finally {
    fs.rmSync(tmp, { recursive: true, force: true });
  }
  if (failures.length) {
    console.error(failures.sort().join('\n'));
    process.exitCode = 1;
  }
  if (argv.includes('--credits')) writeCredits(all);
  const sheetDir = opt('--sheets');
  if (sheetDir) await sheets(only ? rows : all, sheetDir);
  const blindDir = opt('--blind');
  if (blindDir) {
    const keyFile = opt('--key');
    if (!keyFile) throw new Error('--blind needs --key FILE, kept apart from the sheets');
    await blindSheets(only ? rows : all, blindDir, keyFile, parseInt(opt('--seed') || '1', 10));
  }
  console.log(`${rows.length - failures.length} pictures written to ${OUT}`);
}

if (require.main === module) main().catch((e) => { console.error(e.message); process.exit(1); });
module.exports = { composeSvg };
