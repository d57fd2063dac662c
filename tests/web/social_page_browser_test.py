#!/usr/bin/python3
"""The social network's page of the game in a real browser, as a player meets it when the game
asks for a like: a visitor sees the game and its likes, signs in, likes it once, signs out; a form
of another site cannot like it for a signed-in player.

    social_page_browser_test.py SERVER_BINARY SCREENSHOT_FOLDER
"""
import os
import subprocess
import sys
import tempfile

from selenium.common.exceptions import StaleElementReferenceException
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

from console_browser_test import DESKTOP, PHONE, SAFETY_SECONDS, Server, fail, serve_other_site, start_browser

GAME_PAGE = '1638295432156782'
NAME, PASSWORD = 'ann', 'ann password'


def run(binary, shots):
    folder = tempfile.mkdtemp(prefix='social-page-browser-')
    server = Server(binary, folder)
    driver = None
    try:
        made = subprocess.run([binary, 'admin', '--data-dir', folder, 'social', 'add-account', NAME],
                              input=PASSWORD + '\n', capture_output=True, text=True)
        if made.returncode != 0:
            fail('social add-account: ' + made.stderr)
        page = 'http://127.0.0.1:%d/pages/%s' % (server.ports['social'], GAME_PAGE)
        driver = start_browser()

        def text(selector):
            found = driver.find_elements(By.CSS_SELECTOR, selector)
            return found[0].text if found else ''

        def wait(condition, what):
            try:
                # Each form answers with a new page: an element read a moment ago may be gone.
                WebDriverWait(driver, SAFETY_SECONDS, ignored_exceptions=(StaleElementReferenceException,)).until(
                    lambda d: condition())
            except Exception:
                fail('the page never showed %s; at %s it shows: %s' %
                     (what, driver.current_url, driver.find_element(By.TAG_NAME, 'body').text.replace('\n', ' | ')))

        def shoot(label):
            os.makedirs(shots, exist_ok=True)
            for size, (width, height) in (('desktop', DESKTOP), ('phone', PHONE)):
                driver.set_window_size(width, height)
                driver.save_screenshot(os.path.join(shots, '%s-%s.png' % (label, size)))
                if driver.execute_script('return document.documentElement.scrollWidth > window.innerWidth'):
                    fail('the %s page is wider than a %s window' % (label, size))
            driver.set_window_size(*DESKTOP)

        def sign_in(password):
            driver.find_element(By.ID, 'name').send_keys(NAME)
            driver.find_element(By.ID, 'password').send_keys(password)
            driver.find_element(By.ID, 'signin-button').click()

        driver.get(page)
        wait(lambda: text('#page-name') == 'Bacteria', 'the game\'s name')
        if text('#likes') != '0 people like this' or text('#signed-out') != 'Not signed in':
            fail('a visitor sees %s / %s' % (text('#likes'), text('#signed-out')))
        if not driver.find_elements(By.CSS_SELECTOR, 'svg.picture'):
            fail('the page shows no picture of the game')
        shoot('visitor')

        sign_in('not the password')
        wait(lambda: 'wrong' in text('#notice'), 'the refused sign-in')
        sign_in(PASSWORD)
        wait(lambda: 'Signed in as' in text('#signed-in') and text('#signed-in strong') == NAME, 'the signed-in state')

        # Another site's form to like the page, sent by the signed-in browser, is refused.
        other, other_address = serve_other_site(
            '<form id="f" method="post" action="%s/like"><input name="csrf" value="guess"></form>'
            '<script>document.getElementById("f").submit()</script>' % page)
        driver.get(other_address)
        wait(lambda: 'another site' in text('#notice'), 'the refusal of the forged like')
        other.shutdown()
        driver.get(page)
        wait(lambda: text('#likes') == '0 people like this', 'no like from the forged form')

        driver.find_element(By.ID, 'like').click()
        wait(lambda: text('#likes') == '1 person likes this' and 'Liked' in text('#liked'), 'the like')
        shoot('liked')

        driver.find_element(By.ID, 'signout').click()
        wait(lambda: text('#signed-out') == 'Not signed in', 'the signed-out state')
        if text('#likes') != '1 person likes this':
            fail('the like went with the sign-out')
    finally:
        if driver:
            driver.quit()
        server.stop()


if __name__ == '__main__':
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    run(sys.argv[1], sys.argv[2])
    print('the social page passed in the browser')
