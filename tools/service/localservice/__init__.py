"""The local service: the app's server API over HTTP on loopback, state in SQLite."""
