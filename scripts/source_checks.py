"""What the source checks beside it share: the repository's C++ files under a folder, and
the report of what a check found."""
import os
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
