"""The bridge to a headless soffice that the Writer tests and the Writer bench started with
--accept=pipe,name=PIPE;urp;StarOffice.ComponentContext (run under /usr/bin/python3, whose uno
module is the office's)."""

import sys
import time

import uno
from com.sun.star.beans import PropertyValue
from com.sun.star.connection import NoConnectException


def prop(name, value):
    p = PropertyValue()
    p.Name, p.Value = name, value
    return p


def connect(pipe, wait_seconds):
    """The office's component context, its desktop and a dispatch helper, once the office listens on
    the pipe; the process ends with a message when it does not within wait_seconds."""
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
    deadline = time.time() + wait_seconds
    while True:
        try:
            ctx = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
            break
        except NoConnectException:
            if time.time() > deadline:
                sys.exit("FAIL: the office did not start")
            time.sleep(0.5)
    smgr = ctx.ServiceManager
    desktop = smgr.createInstanceWithContext("com.sun.star.frame.Desktop", ctx)
    helper = smgr.createInstanceWithContext("com.sun.star.frame.DispatchHelper", ctx)
    return ctx, desktop, helper
