#!/usr/bin/python3
"""The operator's console in a real browser: headless Chromium (through chromedriver and
Selenium) against a real bacteria-server on loopback, as an operator uses it.

    console_browser_test.py SERVER_BINARY SCREENSHOT_FOLDER

Every wait is on a condition (the page showing a text, the back-end serving a value), with a
generous overall limit as a safety net only.
"""
import http.server
import json
import os
import socket
import sqlite3
import subprocess
import sys
import tempfile
import threading
import urllib.error
import urllib.request
import struct
import zlib

from selenium import webdriver
from selenium.common.exceptions import NoAlertPresentException, StaleElementReferenceException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

SAFETY_SECONDS = 30
FULL, FULL_PASSWORD = 'root', 'a long password for root'
VIEWER, VIEWER_PASSWORD = 'viewer', 'another long password'
MARKUP_NAME = '<script>alert(1)</script>'
PHONE, DESKTOP = (390, 844), (1280, 900)


def fail(message):
    raise AssertionError(message)


class Server:
    """bacteria-server with all its services on free loopback ports and a folder of its own."""

    def __init__(self, binary, folder):
        self.binary, self.folder = binary, folder
        self.add_operator(FULL, FULL_PASSWORD)
        self.add_operator(VIEWER, VIEWER_PASSWORD, '--read-only')
        self.log = open(os.path.join(folder, 'server.log'), 'w')
        self.process = subprocess.Popen([binary, '--data-dir', folder, '--port', '0'], stdout=subprocess.PIPE,
                                        stderr=self.log, text=True)
        self.ports = {}
        while 'console' not in self.ports:
            line = self.process.stdout.readline()
            if not line:
                fail('the server ended before it served the console; see ' + self.log.name)
            words = line.split()
            self.ports[words[0]] = int(line.strip().rstrip('/').split(':')[-1].split('/')[0])
        self.console = 'http://127.0.0.1:%d' % self.ports['console']
        self.backend = 'http://127.0.0.1:%d' % self.ports['backend']

    def add_operator(self, name, password, *flags):
        done = subprocess.run([self.binary, 'admin', '--data-dir', self.folder, 'operator', 'add', name, *flags],
                              input=password + '\n', capture_output=True, text=True)
        if done.returncode != 0:
            fail('operator add %s: %s' % (name, done.stderr))

    def call(self, operation, body, ticket=None):
        """The back-end's answer to an operation, as the game asks it: (status, JSON)."""
        request = urllib.request.Request(self.backend + '/api/' + operation, json.dumps(body).encode(),
                                         {'Content-Type': 'application/json'})
        if ticket:
            request.add_header('X-Session-Ticket', ticket)
        try:
            with urllib.request.urlopen(request, timeout=SAFETY_SECONDS) as answer:
                return answer.status, json.loads(answer.read())
        except urllib.error.HTTPError as error:
            return error.code, json.loads(error.read() or b'{}')

    def new_player(self, device):
        status, answer = self.call('LoginWithDevice', {'deviceId': device, 'createAccount': True})
        if status != 200:
            fail('sign-in of a new player: %s' % answer)
        return answer['data']

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=SAFETY_SECONDS)
        self.log.close()


class ChatClient:
    """A player in the chat, reading what the chat server sends."""

    def __init__(self, port, player_id, token):
        self.socket = socket.create_connection(('127.0.0.1', port), timeout=SAFETY_SECONDS)
        self.received = ''
        self.socket.sendall(('[6:%s:%s]' % (player_id, token)).encode())

    def say(self, player_id, text):
        self.socket.sendall(('[2:%s:x:%s]' % (player_id, text)).encode())

    def wait_for(self, line):
        while line not in self.received:
            data = self.socket.recv(65536)
            if not data:
                fail('the chat closed before it sent ' + line)
            self.received += data.decode()


def tiny_png(path):
    """A valid 2 x 2 PNG picture, written to path."""
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
    rows = b''.join(b'\x00' + b'\x2f\x7d\x4f' * 2 for _ in range(2))
    png = (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 2, 2, 8, 2, 0, 0, 0)) +
           chunk(b'IDAT', zlib.compress(rows)) + chunk(b'IEND', b''))
    with open(path, 'wb') as out:
        out.write(png)
    return png


def serve_other_site(page):
    """A page of another origin on loopback; returns its address."""

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            body = page.encode()
            self.send_response(200)
            self.send_header('Content-Type', 'text/html')
            self.send_header('Content-Length', str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, 'http://127.0.0.1:%d/' % server.server_address[1]


def start_browser():
    """Debian's Chromium, headless, driven through its chromedriver."""
    options = webdriver.ChromeOptions()
    options.binary_location = '/usr/bin/chromium'
    for flag in ('--headless=new', '--no-sandbox', '--disable-dev-shm-usage', '--disable-gpu',
                 '--window-size=%d,%d' % DESKTOP, '--no-first-run', '--disable-extensions'):
        options.add_argument(flag)
    return webdriver.Chrome(service=Service('/usr/bin/chromedriver'), options=options)


class Console:
    """The browser on the console's pages."""

    def __init__(self, address):
        self.driver = start_browser()
        self.address = address

    def wait(self, condition, what):
        try:
            # A page renders anew after each change, so an element read a moment ago may be gone.
            return WebDriverWait(self.driver, SAFETY_SECONDS, ignored_exceptions=(StaleElementReferenceException,)).until(
                lambda d: condition())
        except Exception:
            logged = [entry['message'] for entry in self.driver.get_log('browser')]
            fail('the page never showed %s; its status line says "%s"; it shows: %s\nthe browser logged: %s' %
                 (what, self.text_of('#status'), self.driver.find_element(By.TAG_NAME, 'body').text[:800], logged))

    def find(self, selector):
        return self.driver.find_element(By.CSS_SELECTOR, selector)

    def visible(self, selector):
        found = self.driver.find_elements(By.CSS_SELECTOR, selector)
        return found[0] if found and found[0].is_displayed() else None

    def text_of(self, selector):
        found = self.driver.find_elements(By.CSS_SELECTOR, selector)
        return found[0].text if found else None

    def open(self, page):
        if not self.driver.current_url.startswith(self.address + '/console/'):
            self.driver.get(self.address + '/console/#' + page)
        else:
            self.driver.execute_script('location.hash = arguments[0]', page)
        name = page.split('/')[0]
        self.wait(lambda: self.driver.execute_script(
            "const p = document.getElementById('page'); return p.dataset.page === arguments[0] && p.childElementCount > 0",
            name), 'the page ' + page)

    def type_into(self, selector, text):
        field = self.find(selector)
        field.clear()
        field.send_keys(text)

    def sign_in(self, name, password):
        self.driver.delete_all_cookies()
        self.driver.get(self.address + '/console/')
        self.wait(lambda: self.visible('#signin-name'), 'the sign-in form')
        self.type_into('#signin-name', name)
        self.type_into('#signin-password', password)
        self.find('#signin-submit').click()
        self.wait(lambda: self.visible('#whoami') and name in self.text_of('#whoami'), name + ' signed in')
        self.wait(lambda: self.driver.execute_script("return document.getElementById('page').dataset.page"),
                  'the first page')

    def status_says(self, text):
        self.wait(lambda: text in (self.text_of('#status') or ''), '"%s" in the status line' % text)

    def fetch(self, path, body=None):
        """The console's answer to a request of the page itself (its cookie, its token)."""
        return self.driver.execute_async_script('''
            const [path, body, done] = arguments;
            const me = await fetch('/api/me').then((a) => a.json());
            const options = body === null ? {} : {method: 'POST', body: JSON.stringify(body),
              headers: {'Content-Type': 'application/json', 'X-Console-Csrf': me.csrf}};
            const answer = await fetch(path, options);
            done({status: answer.status, body: await answer.json()});''', path, body)

    def no_alert(self):
        try:
            self.driver.switch_to.alert
        except NoAlertPresentException:
            return
        fail('a script of a player ran in the console')

    def screenshots(self, folder, pages):
        os.makedirs(folder, exist_ok=True)
        for label, (width, height) in (('desktop', DESKTOP), ('phone', PHONE)):
            self.driver.set_window_size(width, height)
            for page in pages:
                self.open(page)
                self.driver.save_screenshot(os.path.join(folder, '%s-%s.png' % (page.split('/')[0], label)))
        self.driver.set_window_size(*DESKTOP)

    def quit(self):
        self.driver.quit()


def run(binary, shots):
    folder = tempfile.mkdtemp(prefix='console-browser-')
    server = Server(binary, folder)
    console = None
    try:
        player = server.new_player('console-browser-device-0001')
        marked = server.new_player('console-browser-device-0002')
        pid, ticket = player['playerId'], player['sessionTicket']
        # A name no client may choose, as an older or another writer of the database could
        # leave it: the console shows it as text all the same.
        with sqlite3.connect(os.path.join(folder, 'backend.db'), timeout=SAFETY_SECONDS) as db:
            db.execute('UPDATE accounts SET display_name = ? WHERE player_id = ?', (MARKUP_NAME, marked['playerId']))

        console = Console(server.console)
        console.sign_in(FULL, FULL_PASSWORD)

        # Find the player and ban, then unban, with a reason.
        console.open('players')
        console.type_into('#player-search', pid)
        console.find('#player-search-button').click()
        console.wait(lambda: console.visible('.player-row a'), 'the player found')
        console.find('.player-row a').click()
        console.wait(lambda: console.text_of('#player-banned') == 'active', 'the player active')
        console.type_into('#ban-reason', 'cheating in tests')
        console.find('#ban-button').click()
        console.wait(lambda: console.text_of('#player-banned') == 'banned', 'the player banned')
        if server.call('GetAccountInfo', {}, ticket)[0] == 200:
            fail('the banned player\'s session still works')
        console.type_into('#ban-reason', 'it was a mistake')
        console.find('#unban-button').click()
        console.wait(lambda: console.text_of('#player-banned') == 'active', 'the player let back')
        status, again = server.call('LoginWithDevice', {'deviceId': 'console-browser-device-0001'})
        if status != 200:
            fail('the player let back cannot sign in: %s' % again)
        ticket = again['data']['sessionTicket']

        # Grant coins through the ledger: the page, the ledger and the game agree.
        before = server.call('GetUserInventory', {}, ticket)[1]['data']['virtualCurrency']['CO']
        console.type_into('#grant-coins', '250')
        console.type_into('#grant-reason', 'a gift for the test')
        console.find('#grant-button').click()
        console.wait(lambda: console.text_of('#player-balance') == str(before + 250), 'the new balance')
        if console.text_of('#ledger-sum') != str(before + 250):
            fail('the ledger does not agree with the balance')
        rows = [row.text for row in console.driver.find_elements(By.CSS_SELECTOR, '.ledger-row')]
        if not any(' 250 operator_grant ' in row for row in rows):
            fail('the ledger does not show the grant: %s' % rows)
        if server.call('GetUserInventory', {}, ticket)[1]['data']['virtualCurrency']['CO'] != before + 250:
            fail('the game does not see the granted coins')

        # A title-data key edited in the page is what the game reads; a wrong value is refused.
        console.open('title-data')
        console.type_into('#title-entry_price', 'forty')
        console.find('#save-entry_price').click()
        console.wait(lambda: console.find('#status').get_attribute('class') == 'bad' and console.text_of('#status'),
                     'the refusal of a value that is not a number')
        console.type_into('#title-entry_price', '45')
        console.find('#save-entry_price').click()
        console.status_says('entry_price saved.')
        served = server.call('GetTitleData', {'keys': ['entry_price']}, ticket)[1]['data']['data']
        if served.get('entry_price') != '45':
            fail('the back-end does not serve the edited title data: %s' % served)

        # News in two languages, previewed, published, and served to the game.
        console.open('news')
        console.type_into('#news-title', 'Spring tournament')
        console.type_into('#news-text-English', 'Play in the spring tournament!')
        console.type_into('#news-text-German', 'Spiel im Frühlingsturnier!')
        console.wait(lambda: 'Play in the spring tournament!' in console.text_of('#news-preview'), 'the preview')
        console.find('#news-publish').click()
        console.status_says('News published.')
        news = server.call('GetTitleNews', {}, ticket)[1]['data']['news']
        if not any(n['title'] == 'Spring tournament' for n in news):
            fail('the game does not get the published news: %s' % news)

        # An item added with its picture is sold by the game, its picture served beside it.
        picture = tiny_png(os.path.join(folder, 'test-hat.png'))
        console.open('catalog')
        console.type_into('#item-id', 'hat_console_test')
        console.type_into('#item-name', 'Console hat')
        console.type_into('#item-price', '70')
        console.find('#item-picture').send_keys(os.path.join(folder, 'test-hat.png'))
        console.find('#item-save').click()
        console.status_says('Item saved.')
        console.wait(lambda: console.driver.execute_script(
            "const i = document.querySelector('img[src$=\"hat_console_test.png\"]'); return i && i.complete && i.naturalWidth === 2"),
            'the uploaded picture')
        catalog = server.call('GetCatalogItems', {}, ticket)[1]['data']['catalog']
        sold = [item for item in catalog if item['ItemId'] == 'hat_console_test']
        if not sold or sold[0]['VirtualCurrencyPrices']['CO'] != 70:
            fail('the game does not sell the added item: %s' % sold)
        with urllib.request.urlopen(server.backend + '/content/hat_console_test.png', timeout=SAFETY_SECONDS) as served:
            if served.read() != picture:
                fail('the back-end serves another picture than the one uploaded')

        # An announcement reaches a player in the chat; a player's line shows as text.
        status, token = server.call('GetChatToken', {}, ticket)
        chat = ChatClient(server.ports['chat'], pid, token['data']['token'])
        chat.wait_for('[1:')
        chat.say(pid, '<img src=x onerror=alert(2)> hello')
        console.open('chat')
        console.wait(lambda: '<img src=x onerror=alert(2)> hello' in (console.text_of('#chat-lines') or ''),
                     'the player\'s chat line as text')
        console.type_into('#announce-text', 'The server restarts at noon')
        console.find('#announce-button').click()
        console.status_says('Announcement sent')
        chat.wait_for('[5:The server restarts at noon]')

        # Muted from the player's page, the player's next line reaches nobody and the player is told.
        console.open('player/' + pid)
        console.type_into('#mute-minutes', '10')
        console.type_into('#mute-reason', 'spam')
        console.find('#mute-button').click()
        console.wait(lambda: 'muted in the chat' in (console.text_of('#player-muted') or ''), 'the mute')
        chat.say(pid, 'still talking')
        chat.wait_for('[4]')

        # A player named like markup shows as text, and nothing of it runs.
        console.open('players')
        console.type_into('#player-search', 'script')
        console.find('#player-search-button').click()
        console.wait(lambda: console.visible('.player-row'), 'the player of the markup name')
        if MARKUP_NAME not in console.text_of('#player-results'):
            fail('the markup name does not show as text')
        if console.driver.find_elements(By.CSS_SELECTOR, '#page script, #page img'):
            fail('a player\'s name became markup')
        console.no_alert()

        # A form posted to the console from another site is refused, though the browser holds a
        # session: nothing changes.
        other, other_address = serve_other_site(
            '<form id="f" method="post" enctype="text/plain" action="%s/api/players/%s/ban">'
            '<input name=\'{"banned":true,"reason":"forged","x":"\' value=\'"}\'></form>'
            '<script>document.getElementById("f").submit()</script>' % (server.console, pid))
        console.driver.get(other_address)
        console.wait(lambda: 'another site' in console.driver.find_element(By.TAG_NAME, 'body').text,
                     'the refusal of the forged form')
        other.shutdown()
        console.driver.get(server.console + '/console/')
        if console.fetch('/api/players/' + pid)['body']['banned']:
            fail('a form of another site banned the player')

        # Events the game reported show by name and day.
        events = [{'name': name, 'time': 1, 'data': {}} for name in ('match_start', 'match_start', 'store_open')]
        if server.call('WriteEvents', {'events': events}, ticket)[0] != 200:
            fail('the back-end refused the analytics events')
        console.open('events')
        console.wait(lambda: 'match_start' in console.text_of('#page') and 'store_open' in console.text_of('#page'),
                     'the events by name')

        shown = ['dashboard', 'players', 'player/' + pid, 'title-data', 'news', 'catalog', 'chat', 'matches', 'events',
                 'audit']
        console.screenshots(os.path.join(shots, 'full'), shown)
        audit = console.fetch('/api/audit')['body']
        actions = [entry['action'] for entry in audit]
        for action in ('ban', 'unban', 'grant', 'title-data', 'news', 'catalog', 'announce', 'mute'):
            if action not in actions:
                fail('the audit log misses the %s: %s' % (action, actions))
        if any(entry['operator'] != FULL for entry in audit):
            fail('the audit log names another operator')

        # A read-only operator sees everything and changes nothing.
        console.sign_in(VIEWER, VIEWER_PASSWORD)
        console.open('player/' + pid)
        if console.driver.find_elements(By.CSS_SELECTOR, '#ban-button, #grant-button'):
            fail('a read-only operator is offered changes')
        refused = console.fetch('/api/players/%s/grant' % pid, {'coins': 5, 'reason': 'sneaky'})
        if refused['status'] != 403:
            fail('a read-only operator moved coins: %s' % refused)
        if console.fetch('/api/players/' + pid)['body']['balance'] != before + 250:
            fail('the balance changed under a read-only operator')
        console.open('title-data')
        if console.find('#title-entry_price').is_enabled():
            fail('a read-only operator may edit title data')
        console.screenshots(os.path.join(shots, 'read-only'), ['player/' + pid])
        console.no_alert()
    finally:
        if console:
            console.quit()
        server.stop()


if __name__ == '__main__':
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    run(sys.argv[1], sys.argv[2])
    print('the console passed in the browser')
