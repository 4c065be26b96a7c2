#!/usr/bin/python3
"""Writes the fake helper's replies of a large home of real shape into FOLDER: a month of 300
meetings with their summaries, a day of glasses messages, memories and threads with long texts, and
a task list, each list as long as the server sends, and the detail of a meeting with the
transcript of an hour (that of today's latest meeting, "Quarterly planning", for any asked), so that each opening of the Activity window
parses replies of hundreds of KB and builds thousands of rows, as it does for a user of a year.

usage: large_home_replies.py FOLDER [SCALE]   (SCALE multiplies every count; 1 unless said)"""
import calendar
import collections
import datetime
import json
import os
import random
import sys

# The title of today's latest meeting, the one bench/activity-memory.sh opens: the library opens at
# today with the newest first, so it is on the screen whatever the date.
OPENED_MEETING = "Quarterly planning"
folder = sys.argv[1]
scale = float(sys.argv[2]) if len(sys.argv) > 2 else 1.0
os.makedirs(folder, exist_ok=True)
words = ("the checkout page loads slowly because the second query scans the orders table; we agreed to add an "
         "index and to move the report to a nightly job, Dana writes the migration and Lee reviews it on Thursday"
         ).split()
rng = random.Random(7)


def prose(count):
    return " ".join(rng.choice(words) for _ in range(count))


def count(base):
    return max(1, int(base * scale))


def reply(subcommand, details):
    with open(os.path.join(folder, subcommand + ".json"), "w", encoding="utf-8") as file:
        json.dump({"reply": {"ok": True, "message": "", "details": details}}, file)


# The month the library opens at, the current one, each of its days with meetings, today first.
today = datetime.date.today()
month = today.strftime("%Y-%m")
month_days = calendar.monthrange(today.year, today.month)[1]
meetings = []
for index in range(count(300)):
    day = f"{month}-{1 + (today.day - 1 + index) % month_days:02d}"
    meetings.append({"filename": f"{day}-meeting-{index}.md", "month": month, "domain": "work",
                     "recordId": f"rec-{index}", "sessionId": f"s-{index}",
                     "title": OPENED_MEETING if index == 0 else "Planning " + prose(6),
                     "date": day, "time": "18:00" if index == 0 else "10:00", "domainAbbr": "WK",
                     "duration": "45 min", "durationMinutes": 45,
                     "source": "g2", "librarySource": "g2", "topicCount": 5, "decisionCount": 3, "actionCount": 4,
                     "attendeeCount": 6, "summary": prose(120)})
calls = collections.Counter(meeting["date"] for meeting in meetings)
days = [{"date": date, "count": calls[date]} for date in (f"{month}-{day:02d}" for day in range(1, month_days + 1))]
reply("meetings-library", {"meetings": meetings, "days": days})
reply("meetings", {"meetings": meetings})
reply("recent-messages", {"date": "2026-12-18", "state": "ok", "messages": [
    {"no": index, "timestamp": 1766000000 + index * 60, "query": prose(20), "text": prose(150),
     "sessionId": f"g-{index // 20}", "source": "glasses"} for index in range(count(400))]})
memories = [{"id": f"m-{index}", "name": "Memory " + prose(5), "type": "fact", "content": prose(200),
             "summary": prose(40), "created_at": "2026-12-01T10:00:00Z", "first_seen": "2026-11-01",
             "last_seen": "2026-12-18", "meeting_count": 4, "topics": [prose(2) for _ in range(5)],
             "sources": [prose(3) for _ in range(3)]} for index in range(count(500))]
reply("context-memories", {"memories": memories, "shown": len(memories), "total": 4 * len(memories)})
threads = [{"id": f"t-{index}", "name": "Thread " + prose(5), "summary": prose(80), "content": prose(200),
            "is_resolved": False, "stakeholders": [prose(2) for _ in range(4)],
            "milestones": [prose(6) for _ in range(4)], "meetings": [f"rec-{other}" for other in range(5)],
            "created_at": "2026-12-01T10:00:00Z"} for index in range(count(300))]
reply("context-threads", {"threads": threads, "shown": len(threads), "activeCount": len(threads), "total": len(threads)})
reply("tasks", {"tasks": [
    {"id": f"task-{index}", "ref": f"T{index}", "title": prose(8), "text": prose(60), "domain": "work",
     "column": "today", "section": "Today", "stage": "todo", "source": "glasses", "doneWhen": prose(10),
     "checked": index % 3 == 0} for index in range(count(250))]})
speakers = ("Dana", "Lee", "Sam", "Robin", "Alex", "Kim")
reply("meeting-library-detail", {
    "title": meetings[0]["title"], "date": meetings[0]["date"], "time": "10:00", "domain": "work", "duration": "45 min",
    "source": "g2", "librarySource": "g2", "recordId": meetings[0]["recordId"], "summary": prose(300),
    "attendees": list(speakers), "topics": [prose(4) for _ in range(8)], "decisions": [prose(12) for _ in range(6)],
    "actionItems": [{"task": prose(10), "owner": rng.choice(speakers)} for _ in range(8)],
    "transcript": "\n\n".join(f"**{rng.choice(speakers)}:** {prose(40)}" for _ in range(count(600)))})
