"""The sandboxes the black-box tests run the launcher in."""

import pytest

from harness import Sandbox


@pytest.fixture
def sandbox():
    """The launcher beside the probe zund, in a temporary directory of its own."""
    with Sandbox() as sandbox:
        yield sandbox


@pytest.fixture
def lone_launcher():
    """The launcher alone in a temporary directory: no zund beside it."""
    with Sandbox(with_probe=False) as sandbox:
        yield sandbox
