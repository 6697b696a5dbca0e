"""What the source checks beside it share: the repository's C++ files under a folder, a file's
code without its comments and with its string literals set apart, and the report of what a
check found."""
import os
import re
import subprocess


def source_files(folder):
    """The repository's .h and .cpp files under `folder` (tracked or new, not ignored), with
    the working directory moved to the repository's root."""
    root = subprocess.run(["git", "rev-parse", "--show-toplevel"], capture_output=True, text=True,
                          cwd=os.path.dirname(os.path.abspath(__file__))).stdout.strip()
    os.chdir(root)
    files = subprocess.run(["git", "ls-files", "-co", "--exclude-standard", folder + "*.h", folder + "*.cpp"],
                           capture_output=True, text=True).stdout.split()
    return [path for path in sorted(set(files)) if os.path.exists(path)]


def report(problems, heading, passed):
    """Prints the problems under their heading and returns 1, or prints `passed` and returns 0."""
    if problems:
        print(heading)
        for p in problems:
            print("  " + p)
        return 1
    print(passed)
    return 0


ENCODING_PREFIX = re.compile(r"(?<![A-Za-z0-9_])(u8|u|U|L)$")
# Where code_and_literals has something to do: a comment, a literal or a line break may start.
SPECIAL = re.compile(r"[/\"'\n]")


def code_and_literals(text):
    """The text with comments blanked (line breaks kept) and every string literal replaced by
    LIT<n>, and the literals with their line numbers."""
    out = []
    literals = []
    i, n, line = 0, len(text), 1
    while i < n:
        # What lies before the next comment, literal or line break is kept as it stands.
        special = SPECIAL.search(text, i)
        if not special:
            out.append(text[i:])
            break
        if special.start() > i:
            out.append(text[i:special.start()])
            i = special.start()
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
            continue
        if text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            line += text.count("\n", i, j)
            out.append("\n" * text.count("\n", i, j))
            i = j
            continue
        if c == '"':
            j = i + 1
            while j < n and text[j] != '"':
                j += 2 if text[j] == "\\" else 1
            # An encoding prefix (u, u8, U, L) and a user-defined suffix (_s, _L1) go with it.
            prefix = ENCODING_PREFIX.search(text, max(0, i - 2), i)
            if prefix:
                # The prefix ends the text kept just before the literal.
                out[-1] = out[-1][:-len(prefix.group(1))]
            out.append(f" LIT{len(literals)} ")
            literals.append((line, text[i + 1:j]))
            k = j + 1
            m = re.match(r"_[A-Za-z0-9]+", text[k:])
            i = k + (m.end() if m else 0)
            continue
        if c == "'":
            j = i + 1
            while j < n and text[j] != "'":
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
            continue
        if c == "\n":
            line += 1
        out.append(c)
        i += 1
    return "".join(out), literals
