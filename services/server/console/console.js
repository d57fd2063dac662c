// The operator's console. Everything a player or an operator wrote reaches the page as text
// (text nodes and textContent), never as markup.
'use strict';

let me = null;  // {name, role, csrf} once signed in

function el(tag, attrs, ...children) {
  const node = document.createElement(tag);
  for (const [key, value] of Object.entries(attrs || {})) {
    if (value === undefined || value === null || value === false) continue;
    if (key.startsWith('on')) node.addEventListener(key.slice(2), value);
    else if (key === 'class') node.className = value;
    else node.setAttribute(key, value === true ? '' : value);
  }
  for (const child of children.flat()) {
    if (child === null || child === undefined) continue;
    node.append(child instanceof Node ? child : document.createTextNode(String(child)));
  }
  return node;
}

function status(text, ok) {
  const node = document.getElementById('status');
  node.textContent = text;
  node.className = ok ? 'ok' : 'bad';
}

async function api(path) {
  const answer = await fetch(path, {credentials: 'same-origin'});
  const body = await answer.json().catch(() => ({error: 'the server answered ' + answer.status}));
  if (answer.status === 401) { showSignIn(); throw new Error(body.error); }
  if (!answer.ok) throw new Error(body.error || ('the server answered ' + answer.status));
  return body;
}

async function change(path, body) {
  const answer = await fetch(path, {
    method: 'POST', credentials: 'same-origin',
    headers: {'Content-Type': 'application/json', 'X-Console-Csrf': me ? me.csrf : ''},
    body: JSON.stringify(body),
  });
  const data = await answer.json().catch(() => ({error: 'the server answered ' + answer.status}));
  if (answer.status === 401) { showSignIn(); throw new Error(data.error); }
  if (!answer.ok) throw new Error(data.error || ('the server answered ' + answer.status));
  return data;
}

// Runs a change and reports it in the status line; returns its answer, or null on a refusal.
async function act(path, body, done) {
  try {
    const answer = await change(path, body);
    status(done, true);
    return answer;
  } catch (error) {
    status(error.message, false);
    return null;
  }
}

function canChange() { return me && me.role === 'full'; }
function when(seconds) { return seconds ? new Date(seconds * 1000).toISOString().replace('T', ' ').slice(0, 19) : '-'; }
function day(seconds) { return new Date(seconds * 1000).toISOString().slice(0, 10); }
function table(headers, rows) {
  return el('table', {}, el('thead', {}, el('tr', {}, headers.map((h) => el('th', {class: h.num ? 'num' : null}, h.text || h)))),
    el('tbody', {}, rows));
}
function cell(value, num) { return el('td', {class: num ? 'num' : null}, value); }
function figure(value) { return value === null || value === undefined ? 'not running' : String(value); }

// A bar chart in SVG: series [{name, colour, values}] over labels; bars of a slot side by side.
function barChart(labels, series) {
  const ns = 'http://www.w3.org/2000/svg';
  const svg = document.createElementNS(ns, 'svg');
  svg.setAttribute('class', 'chart');
  svg.setAttribute('viewBox', '0 0 600 170');
  // Scaled whole, so its labels keep their shape from a phone to a desktop.
  const max = Math.max(1, ...series.flatMap((s) => s.values));
  const slot = 580 / Math.max(1, labels.length);
  const width = Math.max(1, (slot - 2) / Math.max(1, series.length));
  series.forEach((s, si) => s.values.forEach((v, i) => {
    const h = (v / max) * 140;
    const rect = document.createElementNS(ns, 'rect');
    rect.setAttribute('x', 20 + i * slot + si * width);
    rect.setAttribute('y', 150 - h);
    rect.setAttribute('width', width);
    rect.setAttribute('height', h);
    rect.setAttribute('fill', s.colour);
    const title = document.createElementNS(ns, 'title');
    title.textContent = labels[i] + ' ' + s.name + ': ' + v;
    rect.append(title);
    svg.append(rect);
  }));
  const step = Math.ceil(labels.length / 8);
  labels.forEach((label, i) => {
    if (i % step) return;
    const text = document.createElementNS(ns, 'text');
    text.setAttribute('x', 20 + i * slot);
    text.setAttribute('y', 165);
    text.textContent = label;
    svg.append(text);
  });
  const top = document.createElementNS(ns, 'text');
  top.setAttribute('x', 0);
  top.setAttribute('y', 10);
  top.textContent = String(max);
  svg.append(top);
  // Colours go through the style object: the page's policy refuses inline style attributes.
  const swatch = (colour) => { const i = el('i'); i.style.background = colour; return i; };
  const legend = el('div', {class: 'legend'}, series.map((s) => el('span', {}, swatch(s.colour), s.name)));
  return el('div', {}, svg, legend);
}

const colours = ['#2f7d4f', '#2b6cb0', '#c05621', '#6b46c1', '#b83280', '#2c7a7b', '#975a16', '#4a5568'];

const pages = {
  async dashboard() {
    const d = await api('/api/dashboard');
    const hours = (list) => list.map((p) => new Date(p[0] * 1000).toISOString().slice(11, 13) + 'h');
    const days = [];
    for (let at = d.coinsSince; at <= d.now; at += 86400) days.push(Math.floor(at / 86400) * 86400);
    const sources = [...new Set(d.coinsPerDay.map((c) => c.source))];
    const coinSeries = [];
    sources.forEach((source, i) => {
      const of = (key) => days.map((at) => d.coinsPerDay.filter((c) => c.source === source && c.day === at).reduce((a, c) => a + c[key], 0));
      coinSeries.push({name: source + ' in', colour: colours[(2 * i) % colours.length], values: of('in')});
      coinSeries.push({name: source + ' out', colour: colours[(2 * i + 1) % colours.length], values: of('out')});
    });
    return [
      el('h1', {}, 'Dashboard'),
      el('div', {class: 'cards'},
        el('div', {class: 'card'}, el('div', {class: 'figure', id: 'players-online'}, figure(d.playersOnline)), el('div', {class: 'label'}, 'players in the room service')),
        el('div', {class: 'card'}, el('div', {class: 'figure', id: 'matches-running'}, figure(d.matchesRunning)), el('div', {class: 'label'}, 'matches running')),
        el('div', {class: 'card'}, el('div', {class: 'figure', id: 'chat-clients'}, figure(d.chatClients)), el('div', {class: 'label'}, 'chat clients'))),
      el('div', {class: 'panel'}, el('h2', {}, 'Registrations and sign-ins per hour (last 24 hours, UTC)'),
        barChart(hours(d.registrationsPerHour), [
          {name: 'registrations', colour: colours[0], values: d.registrationsPerHour.map((p) => p[1])},
          {name: 'sign-ins', colour: colours[1], values: d.signInsPerHour.map((p) => p[1])}])),
      el('div', {class: 'panel'}, el('h2', {}, 'Coins in and out by source per day (last 14 days)'),
        sources.length ? barChart(days.map((at) => day(at).slice(5)), coinSeries) : el('p', {class: 'muted'}, 'No coins moved in these days.')),
    ];
  },

  async players() {
    const input = el('input', {id: 'player-search', placeholder: 'player id or name', maxlength: 64});
    const results = el('div', {id: 'player-results'});
    const search = async (event) => {
      event.preventDefault();
      if (!input.value) return;
      const found = await api('/api/players?q=' + encodeURIComponent(input.value));
      results.replaceChildren(found.length ? table(['Player', 'Name', {text: 'Balance', num: true}, 'Joined', ''], found.map((p) =>
        el('tr', {class: 'player-row'}, cell(el('a', {href: '#player/' + encodeURIComponent(p.playerId)}, p.playerId)),
          cell(p.displayName), cell(p.balance, true), cell(when(p.createdAt)),
          cell(p.banned ? el('span', {class: 'tag bad'}, 'banned') : '')))) : el('p', {class: 'muted'}, 'No player matches.'));
    };
    return [el('h1', {}, 'Players'),
      el('form', {class: 'row', onsubmit: search}, input, el('button', {id: 'player-search-button', type: 'submit'}, 'Search')),
      results];
  },

  async player(id) {
    const p = await api('/api/players/' + encodeURIComponent(id));
    const reason = el('input', {id: 'ban-reason', placeholder: 'reason', maxlength: 500});
    const coins = el('input', {id: 'grant-coins', type: 'number', placeholder: 'coins (negative takes)'});
    const grantReason = el('input', {id: 'grant-reason', placeholder: 'reason', maxlength: 500});
    const reload = () => render();
    const ban = async (banned) => {
      if (await act('/api/players/' + encodeURIComponent(id) + '/ban', {banned, reason: reason.value}, banned ? 'Banned.' : 'Unbanned.')) reload();
    };
    const grant = async (event) => {
      event.preventDefault();
      const answer = await act('/api/players/' + encodeURIComponent(id) + '/grant', {coins: Number(coins.value), reason: grantReason.value}, 'Coins moved.');
      if (answer) reload();
    };
    const minutes = el('input', {id: 'mute-minutes', type: 'number', min: 0, placeholder: 'minutes (0 lifts)'});
    const muteReason = el('input', {id: 'mute-reason', placeholder: 'reason', maxlength: 500});
    const mute = async (event) => {
      event.preventDefault();
      const answer = await act('/api/players/' + encodeURIComponent(id) + '/mute', {minutes: Number(minutes.value), reason: muteReason.value},
        Number(minutes.value) ? 'Muted in the chat.' : 'The mute is lifted.');
      if (answer) reload();
    };
    const consistent = p.balance === p.ledgerSum;
    return [
      el('h1', {}, el('span', {id: 'player-name'}, p.displayName), ' ', el('span', {class: 'muted'}, p.playerId), ' ',
        p.banned ? el('span', {class: 'tag bad', id: 'player-banned'}, 'banned') : el('span', {class: 'tag', id: 'player-banned'}, 'active'), ' ',
        p.mutedUntil ? el('span', {class: 'tag bad', id: 'player-muted'}, 'muted in the chat until ' + when(p.mutedUntil)) : null),
      el('div', {class: 'cards'},
        el('div', {class: 'card'}, el('div', {class: 'figure', id: 'player-balance'}, p.balance), el('div', {class: 'label'}, 'coins')),
        el('div', {class: 'card'}, el('div', {class: 'figure', id: 'ledger-sum'}, p.ledgerSum),
          el('div', {class: 'label'}, 'ledger sum of ' + p.ledgerEntries + ' entries: ' + (consistent ? 'consistent' : 'INCONSISTENT'))),
        el('div', {class: 'card'}, el('div', {class: 'figure'}, p.statistics.rank), el('div', {class: 'label'}, 'rank, place ' + p.position)),
        el('div', {class: 'card'}, el('div', {class: 'figure'}, p.statistics.wins + ' / ' + p.statistics.loses), el('div', {class: 'label'}, 'wins / losses, ' + p.statistics.gamesLeft + ' left'))),
      el('div', {class: 'panel'}, el('h2', {}, 'Profile'), table(['', ''], [
        el('tr', {}, cell('Joined'), cell(when(p.createdAt))), el('tr', {}, cell('Last sign-in'), cell(when(p.lastLoginAt))),
        el('tr', {}, cell('Avatar'), cell(p.avatarUrl || '-')),
        el('tr', {}, cell('Paid online matches'), cell(p.paidMatches + ' (' + p.scoredMatches + ' scored)'))])),
      canChange() ? el('div', {class: 'panel'}, el('h2', {}, 'Ban or let back'),
        el('div', {class: 'row'}, reason,
          el('button', {id: 'ban-button', class: 'danger', type: 'button', onclick: () => ban(true)}, 'Ban'),
          el('button', {id: 'unban-button', type: 'button', onclick: () => ban(false)}, 'Unban')),
        el('h2', {}, 'Grant or take coins'),
        el('form', {class: 'row', onsubmit: grant}, coins, grantReason, el('button', {id: 'grant-button', type: 'submit'}, 'Move coins')),
        el('h2', {}, 'Mute in the chat'),
        el('form', {class: 'row', onsubmit: mute}, minutes, muteReason, el('button', {id: 'mute-button', type: 'submit'}, 'Mute'))) : null,
      el('div', {class: 'panel'}, el('h2', {}, 'Ledger (newest first)'), p.ledger.length ? table(['When', {text: 'Coins', num: true}, 'Source', 'Request'],
        p.ledger.map((e) => el('tr', {class: 'ledger-row'}, cell(when(e.at)), cell(e.amount, true), cell(e.reason), cell(e.requestId)))) : el('p', {class: 'muted'}, 'No movements.')),
      el('div', {class: 'panel'}, el('h2', {}, 'Items'), p.items.length ? table(['Item', 'Class', {text: 'Paid', num: true}],
        p.items.map((i) => el('tr', {}, cell(i.ItemId), cell(i.ItemClass), cell(i.UnitPrice, true)))) : el('p', {class: 'muted'}, 'No items.')),
      el('div', {class: 'panel'}, el('h2', {}, 'Friends and requests'), p.friends.length ? table(['Player', 'Name', 'Status'],
        p.friends.map((f) => el('tr', {}, cell(el('a', {href: '#player/' + encodeURIComponent(f.playerId)}, f.playerId)), cell(f.displayName), cell(f.status)))) : el('p', {class: 'muted'}, 'None.')),
      el('div', {class: 'panel'}, el('h2', {}, 'Devices'), p.devices.length ? table(['Device (hash)', 'Linked'],
        p.devices.map((d) => el('tr', {}, cell(d.device), cell(when(d.linkedAt))))) : el('p', {class: 'muted'}, 'None.')),
      el('div', {class: 'panel'}, el('h2', {}, 'Operators\u2019 changes'), auditTable(p.audit)),
    ];
  },

  async 'title-data'() {
    const data = await api('/api/title-data');
    return [el('h1', {}, 'Title data'), el('p', {class: 'muted'}, 'Each value is checked as the back-end checks it before it is saved.'),
      el('div', {class: 'panel'}, table(['Key', 'Value', ''], Object.entries(data).map(([key, value]) => {
        const input = el('input', {id: 'title-' + key, value, size: 40, disabled: !canChange()});
        const save = () => act('/api/title-data', {key, value: input.value}, key + ' saved.');
        return el('tr', {}, cell(key), cell(input), cell(canChange() ? el('button', {id: 'save-' + key, type: 'button', onclick: save}, 'Save') : ''));
      })))];
  },

  async news() {
    const {news, languages} = await api('/api/news');
    const title = el('input', {id: 'news-title', placeholder: 'title', maxlength: 200, size: 40});
    const versions = el('input', {id: 'news-versions', placeholder: 'only for versions lower than (optional)', maxlength: 32});
    const texts = {};
    const preview = el('div', {class: 'preview', id: 'news-preview'});
    const language = el('select', {id: 'news-preview-language'}, languages.map((l) => el('option', {value: l}, l)));
    const showPreview = () => {
      preview.replaceChildren(el('strong', {}, title.value), el('br'), texts[language.value].value || texts.English.value);
    };
    const publish = async (event) => {
      event.preventDefault();
      const body = {title: title.value, versionsLowerThan: versions.value, texts: {}};
      for (const l of languages) body.texts[l] = texts[l].value;
      if (await act('/api/news', body, 'News published.')) render();
    };
    const fields = languages.map((l) => {
      texts[l] = el('textarea', {id: 'news-text-' + l, maxlength: 4000, oninput: showPreview});
      return el('label', {}, l, texts[l]);
    });
    title.addEventListener('input', showPreview);
    language.addEventListener('change', showPreview);
    return [el('h1', {}, 'News'),
      canChange() ? el('form', {class: 'panel', onsubmit: publish}, el('div', {class: 'row'}, title, versions),
        el('div', {class: 'news-langs'}, fields),
        el('h2', {}, 'Preview'), el('div', {class: 'row'}, language), preview,
        el('div', {class: 'row'}, el('button', {id: 'news-publish', type: 'submit'}, 'Publish'))) : null,
      el('div', {class: 'panel'}, el('h2', {}, 'Published'), table(['When', 'Title', 'English', 'Languages'],
        news.map((n) => el('tr', {class: 'news-row'}, cell(when(n.publishedAt)), cell(n.title),
          cell(n.body && typeof n.body.English === 'string' ? n.body.English : ''),
          cell(n.body ? Object.keys(n.body).filter((k) => k !== 'VersionsLowerThan').length : 0)))))];
  },

  async catalog() {
    const items = await api('/api/catalog');
    const id = el('input', {id: 'item-id', placeholder: 'item id', maxlength: 64});
    const cls = el('select', {id: 'item-class'}, el('option', {value: 'hat'}, 'hat'), el('option', {value: 'icon'}, 'icon'));
    const name = el('input', {id: 'item-name', placeholder: 'name', maxlength: 64});
    const price = el('input', {id: 'item-price', type: 'number', min: 0, placeholder: 'price'});
    const file = el('input', {id: 'item-picture', type: 'file', accept: 'image/png,image/jpeg'});
    const save = async (event) => {
      event.preventDefault();
      let picture = '';
      if (file.files.length) {
        const url = await new Promise((resolve) => { const r = new FileReader(); r.onload = () => resolve(r.result); r.readAsDataURL(file.files[0]); });
        picture = url.slice(url.indexOf(',') + 1).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
      }
      if (await act('/api/catalog', {itemId: id.value, itemClass: cls.value, displayName: name.value, price: Number(price.value), picture}, 'Item saved.')) render();
    };
    const retire = async (item) => {
      if (await act('/api/catalog/retire', {itemId: item.itemId, retired: !item.retired}, item.retired ? 'Sold again.' : 'Retired: sold no more.')) render();
    };
    const edit = (item) => {
      id.value = item.itemId; cls.value = item.itemClass === 'Hats' ? 'hat' : 'icon'; name.value = item.displayName; price.value = item.price;
    };
    return [el('h1', {}, 'Catalog'),
      canChange() ? el('form', {class: 'panel', onsubmit: save}, el('h2', {}, 'Add an item or change one'),
        el('div', {class: 'row'}, id, cls, name, price, file, el('button', {id: 'item-save', type: 'submit'}, 'Save'))) : null,
      el('div', {class: 'panel'}, table(['', 'Item', 'Class', 'Name', {text: 'Price', num: true}, ''], items.map((item) => el('tr', {class: item.retired ? 'muted' : null},
        cell(item.imageKey ? el('img', {class: 'thumb', alt: '', src: '/api/pictures/' + encodeURIComponent(item.imageKey)}) : ''),
        cell(item.itemId), cell(item.itemClass), cell(item.displayName), cell(item.price + ' CO', true),
        cell(canChange() ? [el('button', {type: 'button', onclick: () => edit(item)}, 'Edit'), ' ',
          el('button', {type: 'button', class: item.retired ? null : 'danger', id: 'retire-' + item.itemId, onclick: () => retire(item)},
            item.retired ? 'Sell again' : 'Retire')] : (item.retired ? 'retired' : ''))))))];
  },

  async chat() {
    const list = el('div', {class: 'chat panel', id: 'chat-lines'});
    let after = 0;
    const poll = async () => {
      const lines = await api('/api/chat?after=' + after);
      for (const line of lines) {
        after = Math.max(after, line.seq);
        list.append(el('div', {class: 'line'}, el('span', {class: 'muted'}, new Date(line.sentAtMs).toISOString().slice(11, 19) + ' '),
          el('span', {class: 'who'}, line.displayName), el('span', {class: 'text'}, line.text), ' ',
          el('a', {href: '#player/' + encodeURIComponent(line.playerId), class: 'muted'}, line.playerId)));
      }
      if (lines.length) list.scrollTop = list.scrollHeight;
    };
    await poll();
    pollTimer = setInterval(() => poll().catch(() => {}), 2000);
    const text = el('input', {id: 'announce-text', placeholder: 'announcement to everyone in the chat', maxlength: 1000, size: 50});
    const announce = async (event) => {
      event.preventDefault();
      if (await act('/api/chat/announce', {text: text.value}, 'Announcement sent: the chat servers send it within a second.')) text.value = '';
    };
    return [el('h1', {}, 'Chat'),
      canChange() ? el('form', {class: 'row', onsubmit: announce}, text, el('button', {id: 'announce-button', type: 'submit'}, 'Announce')) : null,
      list.childElementCount ? list : el('div', {}, el('p', {class: 'muted'}, 'Lines appear here as players write them.'), list)];
  },

  async matches() {
    const m = await api('/api/matches');
    return [el('h1', {}, 'Matches'),
      el('div', {class: 'cards'}, el('div', {class: 'card'}, el('div', {class: 'figure'}, figure(m.running)), el('div', {class: 'label'}, 'running now'))),
      el('div', {class: 'panel'}, el('h2', {}, 'Recent matches'),
        m.recent.length ? table(['Ended', 'Map', 'Red', 'Blue', 'Winner', 'Pieces', 'How it ended', 'Moves'], m.recent.map((r) => {
          const side = (n) => r.players.find((p) => p.side === n) || {name: '-', playerId: ''};
          const named = (id) => (r.players.find((p) => p.playerId === id) || {name: id || '-'}).name || id;
          return el('tr', {}, cell(when(r.endedAt)), cell(r.map), cell(side(0).name), cell(side(1).name),
            cell(r.winnerId ? named(r.winnerId) : 'draw'), cell(r.scores[0] + ' : ' + r.scores[1], true),
            cell(r.end.replace('_', ' ') + (r.leaverId ? ' (' + named(r.leaverId) + ')' : '')), cell(r.moves, true));
        })) : el('p', {class: 'muted', id: 'no-matches'}, 'No matches are recorded yet.'))];
  },

  async events() {
    const e = await api('/api/events');
    const days = [];
    for (let at = e.since; at <= Date.now() / 1000; at += 86400) days.push(at);
    const names = [...new Set(e.counts.map((c) => c.name))];
    const count = (name, at) => (e.counts.find((c) => c.name === name && c.day === at) || {count: 0}).count;
    return [el('h1', {}, 'Analytics events'), el('p', {class: 'muted'}, 'Events received per day (UTC), last 14 days.'),
      names.length ? el('div', {class: 'panel'}, barChart(days.map((at) => day(at).slice(5)), names.map((n, i) => ({name: n, colour: colours[i % colours.length], values: days.map((at) => count(n, at))})))) : null,
      el('div', {class: 'panel'}, names.length ? table(['Event'].concat(days.map((at) => ({text: day(at).slice(5), num: true}))),
        names.map((n) => el('tr', {}, cell(n), days.map((at) => cell(count(n, at), true))))) : el('p', {class: 'muted'}, 'No events in these days.'))];
  },

  async audit() {
    return [el('h1', {}, 'Audit log'), el('div', {class: 'panel'}, auditTable(await api('/api/audit')))];
  },
};

function auditTable(entries) {
  if (!entries.length) return el('p', {class: 'muted'}, 'No changes.');
  return table(['When', 'Operator', 'Action', 'Target', 'Before', 'After', 'Reason'], entries.map((e) => el('tr', {class: 'audit-row'},
    cell(new Date(e.atMs).toISOString().replace('T', ' ').slice(0, 19)), cell(e.operator), cell(e.action), cell(e.target),
    cell(e.before), cell(e.after), cell(e.reason))));
}

let pollTimer = null;
let rendering = 0;

async function render() {
  if (!me) return;
  if (pollTimer) { clearInterval(pollTimer); pollTimer = null; }
  const [name, ...rest] = (location.hash.slice(1) || 'dashboard').split('/');
  const page = pages[name] ? name : 'dashboard';
  for (const link of document.querySelectorAll('#nav a'))
    link.classList.toggle('current', link.getAttribute('href') === '#' + (page === 'player' ? 'players' : page));
  const mine = ++rendering;
  const target = document.getElementById('page');
  try {
    const content = await pages[page](...rest.map(decodeURIComponent));
    if (mine !== rendering) return;
    target.replaceChildren(...[].concat(content).filter(Boolean));
    target.dataset.page = page;
  } catch (error) {
    if (mine === rendering) status(error.message, false);
  }
}

function showSignIn() {
  me = null;
  document.getElementById('app').hidden = true;
  document.getElementById('signout').hidden = true;
  document.getElementById('whoami').textContent = '';
  document.getElementById('signin').hidden = false;
}

function showApp() {
  document.getElementById('signin').hidden = true;
  document.getElementById('app').hidden = false;
  document.getElementById('signout').hidden = false;
  document.getElementById('whoami').textContent = me.name + ' (' + me.role + ')';
  render();
}

document.addEventListener('DOMContentLoaded', async () => {
  document.getElementById('signin-form').addEventListener('submit', async (event) => {
    event.preventDefault();
    const error = document.getElementById('signin-error');
    error.textContent = '';
    const answer = await fetch('/api/signin', {method: 'POST', credentials: 'same-origin', headers: {'Content-Type': 'application/json'},
      body: JSON.stringify({name: document.getElementById('signin-name').value, password: document.getElementById('signin-password').value})});
    const body = await answer.json().catch(() => ({}));
    if (!answer.ok) { error.textContent = body.error || ('the server answered ' + answer.status); return; }
    me = body;
    document.getElementById('signin-password').value = '';
    showApp();
  });
  document.getElementById('signout').addEventListener('click', async () => {
    await fetch('/api/signout', {method: 'POST', credentials: 'same-origin'});
    showSignIn();
  });
  window.addEventListener('hashchange', () => { status('', true); render(); });
  try {
    me = await api('/api/me');
    showApp();
  } catch (error) {
    showSignIn();
  }
});
