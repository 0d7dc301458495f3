#!/usr/bin/python3
"""Drives a sign-in on the running proxy-shell through accessibility and
saves screenshots. Usage: sign_in.py <e-mail> <password> <shots dir>.
Exits non-zero when a step fails."""
import os
import subprocess
import sys
import time

from dogtail import config

# The switch dogtail checks lives in the desktop settings of a session this
# test does not own; GTK exposes the window on the accessibility bus anyway.
config.checkForA11y = False
from dogtail import tree  # noqa: E402  (reads the config at import)

config.searchCutoffCount = 40
config.defaultDelay = 0.2

email, password, shots = sys.argv[1], sys.argv[2], sys.argv[3]


def shot(name):
    subprocess.run(["import", "-window", "root", os.path.join(shots, name + ".png")], check=False)


def find_app():
    for _ in range(60):
        for app in tree.root.applications():
            if app.name in ("proxy-shell", "ORVEX S5 Proxy"):
                return app
        time.sleep(0.5)
    raise SystemExit("proxy-shell did not appear on the accessibility bus")


def wait_for(predicate, what, seconds=20):
    end = time.time() + seconds
    while time.time() < end:
        try:
            found = predicate()
            if found:
                return found
        except Exception:
            pass
        time.sleep(0.3)
    shot("failed")
    raise SystemExit("timed out waiting for " + what)


app = find_app()
time.sleep(2)
shot("01-started")

# The login dialog opens at start when no account is stored; otherwise the
# account button opens it.
def login_button():
    # The account button also reads "Log In" while signed out; the dialog's
    # button comes after it in the window's tree.
    buttons = app.findChildren(lambda n: n.roleName == "push button" and n.name == "Log In" and n.showing)
    return buttons[-1] if len(buttons) > 1 else None

if not login_button():
    account = wait_for(lambda: app.findChild(lambda n: n.roleName == "push button" and "Log In" in n.name,
                                             retry=False, requireResult=False), "account button")
    account.doActionNamed("click")
    time.sleep(1)

button = wait_for(login_button, "the login dialog")
email_field = wait_for(lambda: app.findChild(lambda n: n.roleName in ("text", "entry") and n.name == "Enter e-mail",
                                             retry=False, requireResult=False), "e-mail field")
password_field = wait_for(lambda: app.findChild(lambda n: n.roleName in ("password text", "text", "entry")
                                                and n.name == "Enter password",
                                                retry=False, requireResult=False), "password field")
email_field.text = email
password_field.text = password
time.sleep(0.5)  # let the dialog redraw before the picture
shot("02-login-filled")
button.doActionNamed("click")

# Signed in: the dialog closes and the account button shows the user name.
wait_for(lambda: not login_button(), "the dialog to close", 30)
time.sleep(2)
shot("03-signed-in")
names = [n.name for n in app.findChildren(lambda n: n.roleName == "push button" and n.showing)]
print("buttons after sign-in:", names)
if "Log In" in names:
    raise SystemExit("still signed out")
print("sign-in ok")
