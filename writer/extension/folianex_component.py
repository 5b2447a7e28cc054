"""The Folianex extension's UNO component: the handler of the org.folianex.writer: command URLs
that the Folianex menu and toolbar dispatch, and that scripts dispatch with arguments:

    org.folianex.writer:Insert?keys=smith1990-6b53fa,doe1998-8d428d&locator=p.%205
    org.folianex.writer:Insert?query=heart%20%26%20failure&pick=1,3
    org.folianex.writer:Preferences?bib=/home/me/refs.bib&styles=/home/me/revirir.st1&style=Author-year&intext=author-year
    org.folianex.writer:Refresh
    org.folianex.writer:InsertBibliography
    org.folianex.writer:Edit?locator=p.%209          (the citation at the cursor)
    org.folianex.writer:Remove
    org.folianex.writer:CiteShown?locator=p.%205    (the reference Folianex's window shows)
    org.folianex.writer:FormatSelection              (the selected interchange texts, through Folianex)

`quiet=1` (or a dispatch argument Quiet=True) shows no message box. A dispatch with notification
ends with a result: the text the command would show, "Error: " and the message when it failed.
"""

import traceback
import urllib.parse

import unohelper
from com.sun.star.frame import DispatchResultEvent, XDispatch, XDispatchProvider, XNotifyingDispatch
from com.sun.star.frame.DispatchResultState import FAILURE, SUCCESS
from com.sun.star.lang import XInitialization, XServiceInfo

IMPLEMENTATION = "org.folianex.writer.Dispatch"
PROTOCOL = "org.folianex.writer:"
COMMANDS = ("Insert", "CiteShown", "FormatSelection", "Edit", "Remove", "Refresh", "InsertBibliography",
            "Preferences")
TITLE = "Folianex"


def parse(url, arguments):
    """The command and its arguments of a command URL and of the dispatch's own arguments."""
    rest = url[len(PROTOCOL):]
    command, _, query = rest.partition("?")
    values = {name: items[-1] for name, items in urllib.parse.parse_qs(query, keep_blank_values=True).items()}
    for argument in arguments or ():
        values[argument.Name[:1].lower() + argument.Name[1:]] = argument.Value
    return command, values


def _true(value):
    return value is True or str(value).lower() in ("1", "true", "yes")


class Dispatch(unohelper.Base, XInitialization, XDispatchProvider, XNotifyingDispatch, XServiceInfo):
    def __init__(self, ctx, *args):
        self.ctx = ctx
        self.frame = None

    # XInitialization
    def initialize(self, arguments):
        if arguments:
            self.frame = arguments[0]

    # XServiceInfo
    def getImplementationName(self):
        return IMPLEMENTATION

    def supportsService(self, name):
        return name == "com.sun.star.frame.ProtocolHandler"

    def getSupportedServiceNames(self):
        return ("com.sun.star.frame.ProtocolHandler",)

    # XDispatchProvider
    def queryDispatch(self, url, target, flags):
        if url.Complete.startswith(PROTOCOL) and parse(url.Complete, ())[0] in COMMANDS:
            return self
        return None

    def queryDispatches(self, requests):
        return tuple(self.queryDispatch(r.FeatureURL, r.FrameName, r.SearchFlags) for r in requests)

    # XDispatch
    def dispatch(self, url, arguments):
        self._run(url, arguments)

    def addStatusListener(self, listener, url):
        pass

    def removeStatusListener(self, listener, url):
        pass

    # XNotifyingDispatch
    def dispatchWithNotification(self, url, arguments, listener):
        ok, text = self._run(url, arguments)
        if listener is not None:
            listener.dispatchFinished(DispatchResultEvent(self, SUCCESS if ok else FAILURE, text))

    def _run(self, url, arguments):
        command, values = parse(url.Complete, arguments)
        quiet = _true(values.get("quiet", False))
        try:
            text = self._command(command, values, quiet)
            ok = True
        except Exception as error:  # every failure is told, none takes the office down
            from folianex_uno.commands import CommandError

            ok = False
            text = str(error) if isinstance(error, CommandError) else \
                "Folianex could not do this: %s" % "".join(traceback.format_exception_only(type(error), error)).strip()
        if not quiet and text:
            from folianex_uno import dialogs

            dialogs.message(self.ctx, self.frame, TITLE, text, error=not ok)
        return ok, text if ok else "Error: " + text

    def _window(self):
        return self.frame.getContainerWindow() if self.frame is not None else None

    def _command(self, command, values, quiet):
        from folianex_uno.commands import CommandError, Commands

        model = self.frame.getController().getModel() if self.frame is not None else None
        if model is None or not model.supportsService("com.sun.star.text.TextDocument"):
            raise CommandError("Folianex cites in Writer text documents.")
        commands = Commands(model)
        try:
            return self._on(commands, command, values, quiet)
        finally:
            commands.close()

    def _on(self, commands, command, values, quiet):
        from folianex_uno import dialogs
        from folianex_uno.commands import CommandError

        if command == "Refresh":
            return commands.refresh()
        if command == "InsertBibliography":
            return commands.insert_bibliography()
        if command == "Remove":
            return commands.remove()
        if command == "Preferences":
            chosen = {name: values[key] for key, name in
                      (("bib", "bib"), ("styles", "styles"), ("style", "style"), ("intext", "in_text"))
                      if key in values}
            if not chosen and not quiet:
                chosen = dialogs.preferences(self.ctx, commands.preferences(), self._window())
                if chosen is None:
                    return ""
            return commands.change_preferences(**chosen)
        if command in ("Insert", "Edit"):
            locator = values.get("locator", "")
            records = None
            if "keys" in values:
                records = commands.records(keys=[k for k in values["keys"].split(",") if k])
            elif "query" in values:
                picks = [int(p) for p in str(values.get("pick", "1")).split(",") if p.strip().isdigit()]
                records = commands.records(query=values["query"], picks=picks)
            elif not quiet and command == "Insert":
                chosen = dialogs.insert_citation(self.ctx, commands.service, commands._bib(), locator, self._window())
                if chosen is None:
                    return ""
                records, locator = chosen
            if command == "Insert":
                if not records:
                    raise CommandError("Insert needs the references to cite: keys=... or query=... and pick=...")
                return commands.insert(records, locator)
            return commands.edit(records, values.get("locator"))
        if command == "CiteShown":
            return commands.cite_shown(values.get("locator", ""))
        if command == "FormatSelection":
            return commands.format_selection()
        raise CommandError("Unknown Folianex command: %s" % command)


g_ImplementationHelper = unohelper.ImplementationHelper()
g_ImplementationHelper.addImplementation(Dispatch, IMPLEMENTATION, ("com.sun.star.frame.ProtocolHandler",))
